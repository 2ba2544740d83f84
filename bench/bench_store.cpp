// Open and save of a large project against a plain copy of the same file, measured in one run.
// Target: open (working copy, upgrade, purge, tree rows) and save each take at most three times
// as long as the plain copy. The "x_copy" counter is that ratio.
#include "core/shell/Prompter.h"
#include "core/shell/SafeFile.h"
#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"
#include "core/store/PositionCode.h"
#include "core/store/ProjectSchema.h"
#include "core/store/ProjectSession.h"
#include "core/tree/DocumentTreeLoader.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace tessel;

namespace {

// NodeCount is also the row count that BM_Open expects from the tree loader. DocumentBytes is
// split over NodeCount / 2 documents: 52,428,800 / 5,000 gives 10,485 bytes each. Every template
// and its table both carry one, so the file holds roughly twice DocumentBytes.
constexpr int NodeCount = 10000;
constexpr qint64 DocumentBytes = 50LL * 1024 * 1024;

struct Fixture
{
    QTemporaryDir dir;
    QString project;
    double copySeconds = 0;
};

void buildProject(const QString &path)
{
    // Opening for writing leaves an empty file at path before the connection opens it and the
    // current schema is created.
    QFile(path).open(QIODevice::WriteOnly);
    DbConnection db;
    db.open(path);
    ProjectSchema::createCurrent(db);
    DbTransaction transaction(db);
    // A fixed seed makes the generated documents identical on every run.
    QRandomGenerator random(42);
    const int perDocument = int(DocumentBytes / (NodeCount / 2));
    // 100 directories, each with 49 templates that each hold one table: 10,000 nodes.
    int made = 0;
    // made counts inserted rows and ends at exactly NodeCount. A directory row is added only while
    // made is below NodeCount, and a template-and-table pair only while both fit. Each full
    // directory adds 99 rows, so 101 full directories give 9,999 rows and one more empty directory
    // brings the total to 10,000.
    for (int d = 1; made < NodeCount; ++d) {
        const QString dirId = ShellUtils::newId();
        const QString dirCode = PositionCode::child(QString(), d);
        // main_Type is 0 for these directory rows, 1 for the template rows and 2 for their table
        // rows; each table sits under its template at order 1.
        db.execute(
            QStringLiteral(
                "insert into zl_ManagerInfo(main_ManagerInfoID, main_ParentID, main_IdxCode, main_Iorder, "
                "main_Name, main_Type, main_IsShow, main_Flag) values (?,?,?,?,?,0,1,0)"),
            {dirId, PositionCode::RootParentId, dirCode, d, QStringLiteral("分部 %1").arg(d)});
        ++made;
        for (int t = 1; t <= 49 && made + 1 < NodeCount; ++t) {
            QByteArray document(perDocument, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(document.data()), perDocument / 4);
            const QString templateId = ShellUtils::newId();
            const QString templateCode = PositionCode::child(dirCode, t);
            db.execute(
                QStringLiteral("insert into zl_ManagerInfo(main_ManagerInfoID, main_ParentID, main_IdxCode, "
                               "main_Iorder, main_Name, main_Type, main_IsShow, main_Flag, main_FileStream) "
                               "values (?,?,?,?,?,1,1,0,?)"),
                {templateId, dirId, templateCode, t, QStringLiteral("检验批 %1").arg(t), document});
            db.execute(
                QStringLiteral("insert into zl_ManagerInfo(main_ManagerInfoID, main_ParentID, main_IdxCode, "
                               "main_Iorder, main_Name, main_Type, main_IsShow, main_Flag, main_FileStream) "
                               "values (?,?,?,1,?,2,1,0,?)"),
                {ShellUtils::newId(), templateId, PositionCode::child(templateCode, 1),
                 QStringLiteral("检验批 %1 表").arg(t), document});
            made += 2;
        }
    }
    transaction.commit();
}

Fixture &fixture()
{
    // The lambda runs once, on the first call. The plain-copy baseline is the mean of three
    // copies, each made after removing the previous one so that QFile::copy never meets an
    // existing target.
    static Fixture f = [] {
        Fixture made;
        made.project = made.dir.filePath(QStringLiteral("大工程.zlpk"));
        buildProject(made.project);
        const QString copy = made.dir.filePath(QStringLiteral("copy.zlpk"));
        QElapsedTimer timer;
        constexpr int rounds = 3;
        timer.start();
        for (int i = 0; i < rounds; ++i) {
            QFile::remove(copy);
            QFile::copy(made.project, copy);
        }
        made.copySeconds = timer.nsecsElapsed() / 1e9 / rounds;
        QFile::remove(copy);
        return made;
    }();
    return f;
}

void reportRatio(benchmark::State &state, double seconds)
{
    // Mean seconds per iteration divided by the baseline copy time: 0.6 s accumulated over 5
    // iterations against a 0.04 s copy gives 3.0, the stated ceiling.
    state.counters["x_copy"] = seconds / double(state.iterations()) / fixture().copySeconds;
}

void BM_PlainCopy(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString copy = f.dir.filePath(QStringLiteral("copy.zlpk"));
    for (auto _ : state) {
        QFile::remove(copy);
        // BM_PlainCopy reports no ratio, because it is the baseline itself, timed by the library.
        benchmark::DoNotOptimize(QFile::copy(f.project, copy));
    }
    QFile::remove(copy);
}

// The floor of a durable save: a copy plus one flush of it.
void BM_CopyAndFlush(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString copy = f.dir.filePath(QStringLiteral("copy.zlpk"));
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QFile::remove(copy);
        QFile::copy(f.project, copy);
        SafeFile::flushToDisk(copy);
        seconds += timer.nsecsElapsed() / 1e9;
    }
    QFile::remove(copy);
    reportRatio(state, seconds);
}

void BM_Open(benchmark::State &state)
{
    Fixture &f = fixture();
    SilentPrompter prompter;
    double seconds = 0;
    for (auto _ : state) {
        // A fresh session for each iteration, so every open starts from the file; only the open
        // and the whole-tree load are added to seconds.
        ProjectSession session(f.dir.filePath(QStringLiteral("temp")));
        QElapsedTimer timer;
        timer.start();
        session.open(f.project, prompter);
        QList<NodeRow> rows;
        DocumentTreeLoader::loadWhole(session.connection(), rows);
        seconds += timer.nsecsElapsed() / 1e9;
        if (rows.size() != NodeCount)
            state.SkipWithError("tree rows missing");
        // Closing falls outside both the manual timer and the library's timer.
        state.PauseTiming();
        session.close();
        state.ResumeTiming();
    }
    reportRatio(state, seconds);
}

void BM_Save(benchmark::State &state)
{
    Fixture &f = fixture();
    SilentPrompter prompter;
    const QString target = f.dir.filePath(QStringLiteral("saved.zlpk"));
    // The session is opened once, on a copy and outside the loop, so each iteration times only the
    // save of the same unchanged session.
    QFile::copy(f.project, target);
    ProjectSession session(f.dir.filePath(QStringLiteral("temp")));
    session.open(target, prompter);
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!session.save(prompter))
            state.SkipWithError("save failed");
        seconds += timer.nsecsElapsed() / 1e9;
    }
    reportRatio(state, seconds);
}

// A fixed five iterations, since each one copies, opens or saves a file of about a hundred
// megabytes.
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CopyAndFlush)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv);
}
