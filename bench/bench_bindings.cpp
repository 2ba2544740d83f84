// Showing a bundled lot form: the form's load alone (decode into a workbook) beside the load with
// the project-information substitution (one read of the project's values, every bound cell
// filled). The "x_substitution" counter is the substitution's share of the load alone.
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/table/ProjectInfoFill.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace tessel;

namespace {

// Built once per process by fixture() and shared by both benchmarks; the temporary directory holds
// the writable project copy until the process ends.
struct Fixture
{
    QTemporaryDir dir;
    DbConnection db;
    QByteArray form; // the document of a bundled lot template
    // Cells ProjectInfoFill::apply wrote during preparation; every timed apply must write exactly
    // this many.
    int boundCells = 0;
    // Per-load time from BM_LotFormLoad; it stays 0 until that benchmark has run in this process.
    double loadSeconds = 0;
};

bool prepare(Fixture &f)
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
        const std::optional<NodeRow> parent =
            row.kind == NodeKind::Template ? store.row(row.parentId) : std::nullopt;
        if (!parent || !parent->name.contains(QStringLiteral("检验批")))
            continue;
        // Only the first template under a "检验批" parent in tree order is used: every path below
        // returns, so a form with no bound cells fails the whole preparation instead of trying the
        // next template.
        f.form = store.document(row.id).value_or(QByteArray());
        WorkbookData data;
        QString error;
        if (!WorkbookCodec::decode(f.form, &data, &error))
            return false;
        Workbook workbook;
        workbook.load(std::move(data));
        // Every field the form binds gets a value in the project, so every bound cell is written.
        for (int s = 0; s < workbook.sheetCount(); ++s)
            for (const CellPos &pos : workbook.sheet(s).usedCells()) {
                const QString note = workbook.cell(s, pos.col, pos.row).note;
                // Empty notes and the notes "date" and "BH" get no row, and a note already named
                // in zl_ProjectInfo is not inserted twice.
                if (note.isEmpty() || note == QStringLiteral("date") || note == QStringLiteral("BH") ||
                    f.db.scalar(QStringLiteral("select count(*) from zl_ProjectInfo where prin_Name = ?"),
                                {note})
                            .toInt() > 0)
                    continue;
                f.db.execute(
                    QStringLiteral(
                        "insert into zl_ProjectInfo(prin_ProjectInfoID, prin_Iorder, prin_Name, prin_Memo) "
                        "values(?, 99, ?, ?)"),
                    {note, note, note + QStringLiteral("的值")});
            }
        // Every project value, inserted or already present, becomes its name followed by "的值",
        // e.g. a row named 工程名称 gets 工程名称的值.
        f.db.execute(QStringLiteral("update zl_ProjectInfo set prin_Memo = prin_Name || '的值'"));
        f.boundCells = ProjectInfoFill::apply(workbook, ProjectInfoFill::values(f.db));
        return f.boundCells > 0;
    }
    return false;
}

Fixture &fixture()
{
    static Fixture f;
    // prepare runs once, on the first call; after a failed preparation the form is emptied on
    // every call, and the benchmarks skip on that empty form.
    static const bool ready = prepare(f);
    if (!ready)
        f.form.clear();
    return f;
}

void load(const QByteArray &bytes, Workbook &workbook)
{
    WorkbookData data;
    QString error;
    // The decode result is not checked here; prepare has already decoded the same bytes
    // successfully.
    WorkbookCodec::decode(bytes, &data, &error);
    workbook.load(std::move(data));
}

void BM_LotFormLoad(benchmark::State &state)
{
    Fixture &f = fixture();
    if (f.form.isEmpty()) {
        state.SkipWithError("no bundled lot form with bound cells");
        return;
    }
    Workbook workbook;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        load(f.form, workbook);
    // Wall time of the whole loop over its iteration count, e.g. 2,000 iterations in 0.4 s give
    // 0.0002 s per load.
    f.loadSeconds = timer.nsecsElapsed() / 1e9 / double(state.iterations());
}

void BM_LotFormLoadAndSubstitution(benchmark::State &state)
{
    Fixture &f = fixture();
    if (f.form.isEmpty()) {
        state.SkipWithError("no bundled lot form with bound cells");
        return;
    }
    Workbook workbook;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        load(f.form, workbook);
        // Each iteration first loads the same bytes again, so apply must write the count from
        // preparation; this overload is given the connection rather than values read beforehand.
        if (ProjectInfoFill::apply(workbook, f.db) != f.boundCells)
            state.SkipWithError("substitution wrote another number of cells");
    }
    const double seconds = timer.nsecsElapsed() / 1e9 / double(state.iterations());
    state.counters["bound_cells"] = f.boundCells;
    // Reported only when BM_LotFormLoad has run first; e.g. 260 µs for load and substitution
    // against 200 µs for the load alone gives (260 − 200) / 200 = 0.3.
    if (f.loadSeconds > 0)
        state.counters["x_substitution"] = (seconds - f.loadSeconds) / f.loadSeconds;
}

BENCHMARK(BM_LotFormLoad)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LotFormLoadAndSubstitution)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv);
}
