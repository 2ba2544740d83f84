// Export of 100 tables of the bundled civil template (lot tables, each loaded with its automatic
// steps) to PDF and to .xlsx, on one and on two worker threads: the work of 导出PDF / 导出Excel
// and `tessel-cli export`. Counter "per_table_ms" is the time of one table.
#include "core/exchange/ExportJob.h"
#include "core/shell/Prompter.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/tree/TableMaker.h"

#include "BenchMain.h"
#include "BundledProject.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace tessel;

namespace {

constexpr int TableCount = 100;

// Built once by fixture(); the session is opened only after the tables exist and stays open across
// both export benchmarks.
struct Fixture
{
    QTemporaryDir dir;
    QString project;
    std::unique_ptr<ProjectSession> session;
    QList<ExportJob::Item> items;
    QString topLevelName;
};

// 100 tables made from the bundled lot templates in turn.
bool makeTables(Fixture &f)
{
    f.project = copyBundledProject(f.dir);
    {
        DbConnection db;
        if (f.project.isEmpty() || !db.open(f.project))
            return false;
        const QStringList templates = lotTemplates(db);
        if (templates.isEmpty())
            return false;
        for (int i = 0; i < TableCount; ++i) {
            // Templates are used in turn; e.g. with 30 templates, table 45 comes from template 15
            // and is named "46层".
            const TreeEditResult made = TableMaker::createTable(db, templates[i % templates.size()],
                                                                QStringLiteral("%1层").arg(i + 1));
            if (!made.ok())
                return false;
            // The suffix is the table's index, so tables made from the same template still get
            // different item names, e.g. "-0" and "-30".
            f.items.append({made.nodes.first().id, made.nodes.first().name + QStringLiteral("-%1").arg(i)});
        }
    }
    f.session = std::make_unique<ProjectSession>(f.dir.filePath(QStringLiteral("temp")));
    SilentPrompter quiet;
    if (f.session->open(f.project, quiet) != ProjectSession::OpenStatus::Opened)
        return false;
    QList<NodeRow> top;
    NodeStore(f.session->connection()).rows(NodeStore::Selection::Visible, top);
    // The name of the first visible row, or empty when the project has no visible rows.
    f.topLevelName = top.isEmpty() ? QString() : top.first().name;
    return true;
}

Fixture *fixture()
{
    static Fixture f;
    static const bool ready = makeTables(f);
    return ready ? &f : nullptr;
}

void exportTables(benchmark::State &state, ExportJob::Format format)
{
    Fixture *f = fixture();
    if (!f) {
        state.SkipWithError("the bundled template project is missing or has no lot templates");
        return;
    }
    ExportJob::Options options;
    options.format = format;
    // The benchmark argument, 1 or 2, sets the number of worker threads.
    options.jobs = int(state.range(0));
    options.topLevelName = f->topLevelName;
    int round = 0;
    qint64 exportMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Each round writes to a folder it names itself: out-0, out-1 and so on.
        options.chosenFolder = f->dir.filePath(QStringLiteral("out-%1").arg(round++));
        SilentPrompter prompter(Prompter::Answer::Yes);
        const ExportJob::Result result = ExportJob::run(*f->session, f->items, options, prompter);
        // Only ExportJob::run goes into exportMs; removing the folder falls outside this timer,
        // and PauseTiming also keeps it out of the benchmark's own time.
        exportMs += timer.elapsed();
        if (result.written.size() != f->items.size()) {
            state.SkipWithError(ExportJob::failureText(result).toUtf8().constData());
            return;
        }
        state.PauseTiming();
        QDir(options.chosenFolder).removeRecursively();
        state.ResumeTiming();
    }
    // E.g. an exportMs of 6,000 over 3 iterations gives 6,000 / (3 x 100) = 20 ms per table.
    state.counters["per_table_ms"] = double(exportMs) / (double(state.iterations()) * TableCount);
}

void BM_ExportPdf(benchmark::State &state)
{
    exportTables(state, ExportJob::Format::Pdf);
}
void BM_ExportXlsx(benchmark::State &state)
{
    exportTables(state, ExportJob::Format::Excel);
}

// Real time is used because, with two workers, the main thread's CPU time would miss the work done
// on the other threads.
BENCHMARK(BM_ExportPdf)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportXlsx)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv);
}
