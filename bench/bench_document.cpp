// A focus change between two bundled lot tables: the shown table is written back and the next one
// shown (decoded, automatic steps), all in memory. Beside it the way a focus change used to go,
// through a document file each way (blob -> file -> open -> save, save -> read -> update), on the
// same tables in the same run; the "x_files" counter is our time over that one.
#include "core/shell/Prompter.h"
#include "core/shell/SafeFile.h"
#include "core/shell/ShellUtils.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/Workbook.h"

#include "BenchMain.h"
#include "BundledProject.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace tessel;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    QString project;
    QStringList tables; // two lot tables made from bundled lot templates
    double filesSeconds = 0;
};

// Two lot templates of the bundled civil template (under a "检验批" directory), a table from each.
bool makeTables(Fixture &f)
{
    f.project = copyBundledProject(f.dir);
    DbConnection db;
    if (f.project.isEmpty() || !db.open(f.project))
        return false;
    for (const QString &lotTemplate : lotTemplates(db)) {
        const TreeEditResult made = TableMaker::createTable(db, lotTemplate, QStringLiteral("一层"));
        if (made.ok())
            f.tables << made.nodes.first().id;
        if (f.tables.size() == 2)
            return true;
    }
    return false;
}

Fixture &fixture()
{
    static Fixture f;
    static const bool ready = makeTables(f);
    Q_UNUSED(ready);
    return f;
}

// The earlier way: each table through a document file in the temp folder.
void focusThroughFiles(DbConnection &db, const QString &tempDir, const QString &id, Workbook &workbook)
{
    const QString path = QDir(tempDir).filePath(ShellUtils::newId() + QStringLiteral(".cll"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(NodeStore(db).document(id).value_or(QByteArray()));
    file.close();
    workbook.open(path);
    workbook.save(path, nullptr, SafeFile::Scratch);
    workbook.setCellText(0, 3, 3, QStringLiteral("实测"));
    workbook.save(path, nullptr, SafeFile::Scratch);
    QFile back(path);
    back.open(QIODevice::ReadOnly);
    NodeStore(db).setDocument(id, back.readAll(), QDate::currentDate(), false);
    back.close();
    QFile::remove(path);
}

// The fixture's project opened in a session; false (and the benchmark skipped) without tables.
bool openProject(benchmark::State &state, Fixture &f, ProjectSession &session)
{
    SilentPrompter prompter;
    if (f.tables.size() != 2 || session.open(f.project, prompter) != ProjectSession::OpenStatus::Opened) {
        state.SkipWithError("no bundled lot tables");
        return false;
    }
    return true;
}

void BM_FocusChangeThroughFiles(benchmark::State &state)
{
    Fixture &f = fixture();
    ProjectSession session(f.dir.filePath(QStringLiteral("temp")));
    if (!openProject(state, f, session))
        return;
    Workbook workbook;
    int next = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        focusThroughFiles(session.connection(), session.tempDir(), f.tables.at(next), workbook);
        next = 1 - next;
    }
    f.filesSeconds = timer.nsecsElapsed() / 1e9 / double(state.iterations());
}

void BM_FocusChange(benchmark::State &state)
{
    Fixture &f = fixture();
    ProjectSession session(f.dir.filePath(QStringLiteral("temp")));
    if (!openProject(state, f, session))
        return;
    ProjectDocument document(session);
    document.show(f.tables.at(0));
    int next = 1;
    int edit = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        // A new text each time, so every focus change really stores.
        document.workbook().setCellText(0, 3, 3, QString::number(++edit));
        if (document.writeBack() != ProjectDocument::WriteBack::Stored ||
            document.show(f.tables.at(next)) != ProjectDocument::Show::Shown)
            state.SkipWithError("focus change failed");
        next = 1 - next;
    }
    const double seconds = timer.nsecsElapsed() / 1e9 / double(state.iterations());
    if (f.filesSeconds > 0)
        state.counters["x_files"] = seconds / f.filesSeconds;
}

BENCHMARK(BM_FocusChangeThroughFiles)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FocusChange)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv);
}
