// Numbering a bundled lot table as it is shown: decoding the stored form alone, and decoding it
// and writing its number (the runs read from the project, the digits written). The "x_load"
// counter is the numbered load over the plain load measured in the same run.
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/table/NumberingStore.h"
#include "core/table/TableNumbering.h"
#include "core/tree/DocumentAccess.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace tessel;

namespace {

// Built once through the function-local static in fixture() and shared by both benchmarks, so
// copying the project, making the table and reading its bytes are never timed. loadSeconds carries
// BM_LoadLotForm's per-iteration time over to BM_LoadAndNumberLotForm.
struct Fixture
{
    QTemporaryDir dir;
    DbConnection db;
    QString table; // a table made from a bundled lot template that declares number cells
    QByteArray bytes;
    double loadSeconds = 0;
};

// Copies the bundled project into the temporary folder and adds the owner-write bit, because the
// copy keeps the source's permissions. It uses the first visible template that has at least one
// numbering run and whose table can be made; if making the table fails, it moves on to the next
// template. It succeeds only when the made table has stored document bytes.
bool makeTable(Fixture &f)
{
    const QString bundled = QStringLiteral(TESSEL_PROGRAM_DIR "/模板/土建/建筑工程质量验收资料.zlpk");
    const QString project = f.dir.filePath(QStringLiteral("工程.zlpk"));
    if (!QFile::copy(bundled, project))
        return false;
    QFile::setPermissions(project, QFile::permissions(project) | QFileDevice::WriteOwner);
    if (!f.db.open(project))
        return false;
    const NodeStore store(f.db);
    QList<NodeRow> rows;
    store.rows(NodeStore::Selection::Visible, rows);
    for (const NodeRow &row : rows) {
        QList<NumberingRun> runs;
        if (row.kind != NodeKind::Template || !NumberingStore::runs(f.db, row.id, runs) || runs.isEmpty())
            continue;
        const TreeEditResult made = TableMaker::createTable(f.db, row.id, QStringLiteral("一层"));
        if (!made.ok())
            continue;
        f.table = made.nodes.first().id;
        f.bytes = store.document(f.table).value_or(QByteArray());
        return !f.bytes.isEmpty();
    }
    return false;
}

Fixture &fixture()
{
    static Fixture f;
    static const bool ready = makeTable(f);
    // The result is dropped; callers treat an empty table id as meaning no usable template was
    // found.
    Q_UNUSED(ready);
    return f;
}

// Neither the decode result nor the error text is checked, so a failing decode is timed the same
// as a good one.
void load(const Fixture &f, Workbook &workbook)
{
    WorkbookData data;
    QString error;
    WorkbookCodec::decode(f.bytes, &data, &error);
    workbook.load(std::move(data));
}

void BM_LoadLotForm(benchmark::State &state)
{
    Fixture &f = fixture();
    if (f.table.isEmpty()) {
        state.SkipWithError("no bundled lot template with number cells");
        return;
    }
    Workbook workbook;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        load(f, workbook);
    // Wall time over the whole loop, per iteration: 2.0 s over 1,000 iterations stores 0.002 s.
    f.loadSeconds = timer.nsecsElapsed() / 1e9 / double(state.iterations());
}

void BM_LoadAndNumberLotForm(benchmark::State &state)
{
    Fixture &f = fixture();
    if (f.table.isEmpty()) {
        state.SkipWithError("no bundled lot template with number cells");
        return;
    }
    Workbook workbook;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        load(f, workbook);
        // The number is looked up in the project on every iteration, so the numbered time includes
        // that query as well as writing the digits.
        const int number = DocumentAccess::sequenceNumber(f.db, f.table);
        if (!TableNumbering::applyToNode(f.db, workbook, f.table, number, true))
            state.SkipWithError("numbering failed");
    }
    const double seconds = timer.nsecsElapsed() / 1e9 / double(state.iterations());
    // Set only when BM_LoadLotForm ran earlier in the same process and stored a time; 3 ms against
    // 2 ms gives 1.5.
    if (f.loadSeconds > 0)
        state.counters["x_load"] = seconds / f.loadSeconds;
}

BENCHMARK(BM_LoadLotForm)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadAndNumberLotForm)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv);
}
