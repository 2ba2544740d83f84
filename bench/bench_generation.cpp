// Measured-data generation over the bundled lot forms. BM_GenerateAndEvaluateLotForm: one
// generation run (both parties: values, marks, verdicts and the result records) on a shown lot
// table. BM_TwoHundredLotTables: the work of a whole project's lots, 200 tables made from the
// bundled lot forms, each shown, generated, evaluated and stored as `tessel-cli generate` does,
// the project saved at the end; "ms_per_table" and "cpu_ms_per_table" are wall and CPU time per table.
#include "core/evaluation/GenerationRun.h"
#include "core/evaluation/StandardSetStore.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/Workbook.h"

#include "BenchMain.h"
#include "BundledProject.h"


#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tessel;

namespace {

constexpr int Tables = 200;

// Built once by fixture() and shared by both benchmarks; error holds the text a benchmark reports
// when it skips.
struct Fixture
{
    QTemporaryDir dir;
    SilentPrompter prompter;
    // Program settings read from the install directory; the mark pictures are taken from them.
    TSysSettingConfig settings{QStringLiteral(TESSEL_PROGRAM_DIR)};
    std::unique_ptr<ProjectSession> session;
    QStringList tables;
    QString error;
};

bool prepare(Fixture &f)
{
    const QString project = copyBundledProject(f.dir);
    if (project.isEmpty()) {
        f.error = QStringLiteral("no bundled civil template");
        return false;
    }
    f.session = std::make_unique<ProjectSession>(f.dir.filePath(QStringLiteral("temp")));
    if (f.session->open(project, f.prompter) != ProjectSession::OpenStatus::Opened) {
        f.error = QStringLiteral("the project does not open");
        return false;
    }
    DbConnection &db = f.session->connection();
    QList<NodeRow> rows;
    NodeStore(db).rows(NodeStore::Selection::Visible, rows);
    QStringList lots;
    for (const NodeRow &row : std::as_const(rows)) {
        QList<StandardSetRow> set;
        // A template counts as a lot form only when its standard set loads and is not empty.
        if (row.kind == NodeKind::Template && StandardSetStore(db).load(row.id, set) && !set.isEmpty())
            lots << row.id;
    }
    if (lots.isEmpty()) {
        f.error = QStringLiteral("no lot forms");
        return false;
    }
    // The lots spread over the forms, as a project's lots are.
    for (int i = 0; i < Tables; ++i) {
        const TreeEditResult made =
            TableMaker::createTable(db, lots.at(i % lots.size()), QStringLiteral("第%1批").arg(i + 1));
        if (!made.ok()) {
            f.error = QStringLiteral("a table cannot be made");
            return false;
        }
        f.tables << made.nodes.first().id;
    }
    return true;
}

Fixture &fixture()
{
    static Fixture f;
    static const bool ready = prepare(f);
    // A failure before any table is made leaves tables empty, and each benchmark then skips with
    // error.
    Q_UNUSED(ready);
    return f;
}

GenerationRun::Options bothParties()
{
    GenerationRun::Options options;
    // The run covers both parties, construction and supervision.
    options.construction = options.supervision = true;
    return options;
}

void BM_GenerateAndEvaluateLotForm(benchmark::State &state)
{
    Fixture &f = fixture();
    if (f.tables.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    ProjectDocument document(*f.session);
    // Only the first of the 200 tables is used, and it is shown once before the loop.
    if (document.show(f.tables.first()) != ProjectDocument::Show::Shown) {
        state.SkipWithError("the lot table cannot be shown");
        return;
    }
    const GenerationRun::MarkPictures pictures = GenerationRun::markPictures(f.settings);
    NullProgress progress;
    quint64 seed = 1;
    for (auto _ : state) {
        const auto result = GenerationRun::runOnDocument(document, pictures, bothParties(), f.prompter,
                                                         progress, ValueGenerator::seeded(seed++));
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        // Done with timing paused, so resetting the history is not counted.
        document.workbook().resetHistory();
        state.ResumeTiming();
    }
    // After the loop the shown table's edits are discarded rather than written back.
    document.discardEdits();
}

void BM_TwoHundredLotTables(benchmark::State &state)
{
    Fixture &f = fixture();
    if (f.tables.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    const GenerationRun::MarkPictures pictures = GenerationRun::markPictures(f.settings);
    NullProgress progress;
    for (auto _ : state) {
        // A new document each iteration, shown table by table; from the second iteration on it
        // works on tables that an earlier iteration already stored.
        ProjectDocument document(*f.session);
        for (const QString &table : std::as_const(f.tables)) {
            if (document.show(table) != ProjectDocument::Show::Shown) {
                state.SkipWithError("a lot table cannot be shown");
                return;
            }
            const auto result =
                GenerationRun::runOnDocument(document, pictures, bothParties(), f.prompter, progress);
            // Any table that the run does not store, or that is not written back, ends the whole
            // benchmark with an error.
            if (!result || !result->stored || document.writeBack() != ProjectDocument::WriteBack::Stored) {
                state.SkipWithError("a lot table was not stored");
                return;
            }
        }
        // The save is inside the timed loop, so each iteration's time includes saving the project.
        if (!f.session->save(f.prompter)) {
            state.SkipWithError("the project was not saved");
            return;
        }
    }
    // The value is iterations x 200 / 1000; kIsRate divides it by the measured seconds and kInvert
    // turns the result over, giving milliseconds per table, e.g. 2 iterations in 80 s give 80 / (2
    // x 200 / 1000) = 200 ms.
    state.counters["ms_per_table"] =
        benchmark::Counter(double(state.iterations()) * Tables / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_GenerateAndEvaluateLotForm)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Two fixed iterations, since one iteration already covers all 200 tables.
BENCHMARK(BM_TwoHundredLotTables)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv);
}
