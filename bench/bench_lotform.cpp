// Showing a table made from a bundled lot form: the form's load alone (decode into a workbook),
// and the load with the automatic steps that read the project - the project-information
// substitution, the numbering, and both - as the shown document runs them (the project's values,
// the table's runs and siblings, and where its notes are, kept between shows; "cold" finds them
// again every time, as the first show after a change does). Each case times the load and the steps apart, in
// the same iterations and in thread CPU time, so that other work on the machine does not skew the ratio:
// "x_load" is the steps' time over the load's.
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/table/AutomaticStepCache.h"
#include "core/table/NumberingStore.h"
#include "core/table/ProjectInfoFill.h"
#include "core/table/TableNumbering.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

#include "BenchMain.h"
#include "BundledProject.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <ctime>

using namespace tessel;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    DbConnection db;
    NodeRow table; // made from a bundled lot template that binds project fields and numbers itself
    QByteArray bytes;
    int boundCells = 0;
};

// Every field the form binds gets a value in the project, so every bound cell is written.
bool giveEveryBoundFieldAValue(Fixture &f, const Workbook &workbook)
{
    for (int s = 0; s < workbook.sheetCount(); ++s)
        for (const CellPos &pos : workbook.sheet(s).usedCells()) {
            const QString note = workbook.cell(s, pos.col, pos.row).note;
            if (note.isEmpty() || note == QStringLiteral("date") || note == TableNumbering::Note ||
                f.db.scalar(QStringLiteral("select count(*) from zl_ProjectInfo where prin_Name = ?"), {note})
                        .toInt() > 0)
                continue;
            if (!f.db.execute(QStringLiteral("insert into zl_ProjectInfo(prin_ProjectInfoID, prin_Iorder, "
                                             "prin_Name, prin_Memo) values(?, 99, ?, ?)"),
                              {note, note, note}))
                return false;
        }
    return f.db.execute(QStringLiteral("update zl_ProjectInfo set prin_Memo = prin_Name || '的值'"));
}

bool prepare(Fixture &f)
{
    const QString project = copyBundledProject(f.dir);
    if (project.isEmpty() || !f.db.open(project))
        return false;
    const NodeStore store(f.db);
    for (const QString &lotTemplate : lotTemplates(f.db)) {
        QList<NumberingRun> runs;
        if (!NumberingStore::runs(f.db, lotTemplate, runs) || runs.isEmpty())
            continue;
        const TreeEditResult made = TableMaker::createTable(f.db, lotTemplate, QStringLiteral("一层"));
        if (!made.ok())
            return false;
        f.table = store.row(made.nodes.first().id).value_or(NodeRow());
        f.bytes = store.document(f.table.id).value_or(QByteArray());
        Workbook workbook;
        WorkbookData data;
        QString error;
        if (!WorkbookCodec::decode(f.bytes, &data, &error))
            return false;
        workbook.load(std::move(data));
        if (!giveEveryBoundFieldAValue(f, workbook))
            return false;
        f.boundCells = ProjectInfoFill::apply(workbook, ProjectInfoFill::values(f.db));
        return f.boundCells > 0;
    }
    return false;
}

Fixture *fixture()
{
    static Fixture f;
    static const bool ready = prepare(f);
    return ready ? &f : nullptr;
}

qint64 cpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

enum Steps { None = 0, Substitution = 1, Numbering = 2, Both = 3 };

void runCase(benchmark::State &state, int steps, bool cold)
{
    Fixture *f = fixture();
    if (!f) {
        state.SkipWithError("no bundled lot form that binds project fields and numbers itself");
        return;
    }
    AutomaticStepCache cache;
    Workbook workbook;
    qint64 loadNs = 0;
    qint64 stepsNs = 0;
    for (auto _ : state) {
        const qint64 start = cpuNow();
        WorkbookData data;
        QString error;
        WorkbookCodec::decode(f->bytes, &data, &error);
        workbook.load(std::move(data));
        const qint64 loaded = cpuNow();
        if (cold)
            cache.clear();
        if (steps & Substitution) {
            const QList<ProjectInfoFill::NoteCell> cells = cache.noteCells(f->table.id, f->bytes, workbook);
            if (ProjectInfoFill::apply(workbook, cache.projectValues(f->db), cells) != f->boundCells)
                state.SkipWithError("the substitution wrote another number of cells");
        }
        if (steps & Numbering) {
            QList<NumberingRun> runs;
            const int number = cache.sequenceNumber(f->db, f->table.id, f->table.parentId);
            if (number < 1 || !cache.runs(f->db, f->table.id, runs) || runs.isEmpty())
                state.SkipWithError("the table has no number");
            TableNumbering::applySequenceNumber(workbook, runs, number, true);
        }
        const qint64 done = cpuNow();
        loadNs += loaded - start;
        stepsNs += done - loaded;
    }
    const double n = double(state.iterations());
    state.counters["load_us"] = loadNs / n / 1000;
    if (steps != None) {
        state.counters["steps_us"] = stepsNs / n / 1000;
        state.counters["x_load"] = loadNs > 0 ? double(stepsNs) / double(loadNs) : 0;
    }
    state.counters["bound_cells"] = f->boundCells;
}

void BM_Load(benchmark::State &state)
{
    runCase(state, None, false);
}
void BM_LoadSubstitution(benchmark::State &state)
{
    runCase(state, Substitution, false);
}
void BM_LoadNumbering(benchmark::State &state)
{
    runCase(state, Numbering, false);
}
void BM_LoadBoth(benchmark::State &state)
{
    runCase(state, Both, false);
}
void BM_LoadBothCold(benchmark::State &state)
{
    runCase(state, Both, true);
}

BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LoadSubstitution)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LoadNumbering)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LoadBoth)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LoadBothCold)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv);
}
