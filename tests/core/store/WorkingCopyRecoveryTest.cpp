// A crash costs no more than the last few seconds: the working copy of a dead run is offered
// back with its edits (and the table that was on screen), what a live run holds never is, and
// what killed runs leave behind is swept.
#include "core/store/WorkingCopyRecovery.h"
#include "core/shell/FileLock.h"
#include "core/store/DbConnection.h"
#include "core/store/ProjectSession.h"
#include "core/store/StrayFileSweeper.h"
#include "core/store/WorkingCopyRecord.h"
#include "support/ProjectBuilder.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Id of the one table node the builder gives the bytes "stored"; the tests rename it, snapshot it
// or rewrite its document.
const QString TableId = u"BBBBBBBB-0000-0000-0000-000000000002"_s;

// A file that cannot be opened gives an empty array.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A missing node gives an empty string, through the conversion of the scalar's QVariant.
QString nameOf(DbConnection &db, const QString &id)
{
    return db.scalar(u"select main_Name from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {id}).toString();
}

QByteArray documentOf(const DbConnection &db, const QString &id)
{
    return db.scalar(u"select main_FileStream from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {id})
        .toByteArray();
}

class WorkingCopyRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The project sits in a folder with a non-ASCII name, so every path the tests build
        // carries such characters.
        projectPath = dir.filePath(u"用户工程/工地.zlpk"_s);
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"用户工程"_s)));
        // Three nodes on levels 0, 1 and 2; only the last one carries TableId and a stored
        // document.
        ASSERT_TRUE(
            ProjectBuilder::build(projectPath, {{u"001"_s, u"工地"_s, 0},
                                                {u"001001"_s, u"模板"_s, 1},
                                                {u"001001001"_s, u"一层"_s, 2, true, TableId, "stored"}}));
    }

    // Every session, recovery and sweep in these tests is given this same folder, so they all see
    // each other's working copies.
    QString tempDir() const { return dir.filePath(u"temp"_s); }

    // A recoverable session on the project, as the program's windows open it.
    std::unique_ptr<ProjectSession> openSession(const QString &recoverFrom = {})
    {
        // Recoverability and the copy to recover from are both set before open. A status other
        // than Opened is reported, but the session is still returned, so the caller goes on.
        auto session = std::make_unique<ProjectSession>(tempDir());
        session->setRecoverable(true);
        session->recoverFrom(recoverFrom);
        ScriptedPrompter prompter;
        EXPECT_EQ(session->open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
        return session;
    }

    // What a run killed now leaves on disk: its working copy and everything beside it, with no
    // live lock. The live session stands for the dead run; its files are copied under a name of
    // their own (the dead run's time tag).
    QString crashCopy(const ProjectSession &session, const QString &tag = u"9999"_s)
    {
        // The tag replaces the first four characters of the live copy's file name. For example,
        // with the default tag a copy named "1234abc" becomes "9999abc" in the same folder.
        const QString dead =
            QDir(tempDir()).filePath(tag + QFileInfo(session.workingCopyPath()).fileName().mid(4));
        // The empty suffix is the working copy itself; side files are copied only when present.
        // The lock is not among them, so the copy is left unlocked.
        for (const QString &suffix : {QString(), u"-journal"_s, u".origin"_s, u".snapshot"_s}) {
            if (QFileInfo::exists(session.workingCopyPath() + suffix)) {
                EXPECT_TRUE(QFile::copy(session.workingCopyPath() + suffix, dead + suffix));
            }
        }
        return dead;
    }

    TempProgramDir dir;
    QString projectPath;
};

} // namespace

TEST_F(WorkingCopyRecoveryTest, aDeadRunsEditsAreOfferedAndRecoveredButALiveRunsAreNot)
{
    // The edit makes the live session modified, so its crash copy holds unsaved work.
    auto live = openSession();
    ASSERT_TRUE(
        live->connection().execute(u"update zl_ManagerInfo set main_Name = ? where main_ManagerInfoID = ?"_s,
                                   {u"一层（改）"_s, TableId}));
    ASSERT_TRUE(live->isModified());
    const QString dead = crashCopy(*live);
    // Taken before recovery so the project file can be shown to be untouched until save.
    const QByteArray onDisk = bytesOf(projectPath);

    WorkingCopyRecovery recovery(tempDir());
    const QList<WorkingCopyRecovery::Candidate> candidates = recovery.candidates();
    ASSERT_EQ(candidates.size(), 1) << "the live session's own copy is held and not offered";
    const WorkingCopyRecovery::Candidate &candidate = candidates[0];
    EXPECT_EQ(candidate.workingCopy, dead);
    EXPECT_EQ(candidate.projectPath, projectPath);
    EXPECT_EQ(candidate.projectName(), u"工地"_s);
    EXPECT_TRUE(candidate.workingCopyTime.isValid());
    EXPECT_EQ(candidate.projectTime, QFileInfo(projectPath).lastModified());
    // While it is offered here, nobody else offers it.
    EXPECT_TRUE(WorkingCopyRecovery(tempDir()).candidates().isEmpty());

    // The order is prepare, then open a session from the candidate's copy, then discard it.
    ASSERT_TRUE(recovery.prepare(candidate));
    auto recovered = openSession(candidate.workingCopy);
    // Discarding after the recovered session is open removes the dead copy and its record, as
    // checked below, while the session keeps its edits.
    recovery.discard(candidate);
    EXPECT_TRUE(recovered->isModified()) << "a recovered project has unsaved changes";
    EXPECT_EQ(recovered->projectPath(), projectPath);
    EXPECT_EQ(nameOf(recovered->connection(), TableId), u"一层（改）"_s);
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(QFileInfo::exists(WorkingCopyRecord::recordPath(dead)));
    EXPECT_EQ(bytesOf(projectPath), onDisk) << "nothing is written until the user saves";

    // The other run had the project open too; once it is gone the recovered copy may be saved.
    live->close();
    ScriptedPrompter prompter;
    ASSERT_TRUE(recovered->save(prompter));
    recovered->close();
    DbConnection saved;
    // A separate connection reads back what save wrote to the project file.
    ASSERT_TRUE(saved.open(projectPath, true));
    EXPECT_EQ(nameOf(saved, TableId), u"一层（改）"_s);
}

TEST_F(WorkingCopyRecoveryTest, theTableOnScreenComesBackUnlessItWasStoredSince)
{
    struct Case
    {
        const char *name;
        bool storedAfterSnapshot;
        QByteArray expected;
    };
    const Case cases[] = {{"snapshot newer than the node", false, "on screen"},
                          {"node stored after the snapshot", true, "stored later"}};
    // Each case gets its own tag (9001, then 9002), so the two dead copies never share a name.
    int tag = 9000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto live = openSession();
        // Stores "on screen" as the snapshot of TableId in the live working copy.
        ASSERT_TRUE(WorkingCopyRecovery::checkpoint(*live, TableId, "on screen"));
        // Writing the node's document after the checkpoint makes the stored node newer than the
        // snapshot.
        if (c.storedAfterSnapshot)
            ASSERT_TRUE(live->connection().execute(
                u"update zl_ManagerInfo set main_FileStream = ? where main_ManagerInfoID = ?"_s,
                {QByteArray("stored later"), TableId}));
        crashCopy(*live, QString::number(++tag));
        // The live copy goes with its session, and the first case's dead copy was discarded, so
        // each round sees exactly one candidate.
        live->close();

        WorkingCopyRecovery recovery(tempDir());
        const QList<WorkingCopyRecovery::Candidate> candidates = recovery.candidates();
        ASSERT_EQ(candidates.size(), 1) << "a snapshot is unsaved work even when nothing else changed";
        ASSERT_TRUE(recovery.prepare(candidates[0]));
        auto recovered = openSession(candidates[0].workingCopy);
        recovery.discard(candidates[0]);
        EXPECT_EQ(documentOf(recovered->connection(), TableId), c.expected);
    }
}

TEST_F(WorkingCopyRecoveryTest, copiesWithoutUnsavedWorkAreSweptNotOffered)
{
    auto live = openSession();
    // Copied before any edit, so this copy holds no unsaved work.
    const QString clean = crashCopy(*live, u"1111"_s);
    ASSERT_TRUE(live->connection().execute(
        u"update zl_ManagerInfo set main_Name = ? where main_ManagerInfoID = ?"_s, {u"改"_s, TableId}));
    const QString edited = crashCopy(*live, u"2222"_s);
    // The command line keeps no record: its killed copies are only strays.
    ProjectSession cli(tempDir());
    ScriptedPrompter prompter;
    ASSERT_EQ(cli.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
    ASSERT_TRUE(cli.connection().execute(
        u"update zl_ManagerInfo set main_Name = ? where main_ManagerInfoID = ?"_s, {u"改"_s, TableId}));
    EXPECT_FALSE(QFileInfo::exists(WorkingCopyRecord::recordPath(cli.workingCopyPath())));
    const QString scripted = crashCopy(cli, u"3333"_s);

    // Opening the command line's session swept the clean copy already; a sweep now takes the rest.
    EXPECT_FALSE(QFileInfo::exists(clean));
    EXPECT_FALSE(QFileInfo::exists(WorkingCopyRecord::recordPath(clean)));
    // The sweep returns the paths it removed; here that is only the unrecorded copy of the command
    // line's session.
    EXPECT_EQ(StrayFileSweeper::sweepTempFolder(tempDir()), QStringList{scripted});
    EXPECT_TRUE(QFileInfo::exists(edited)) << "it waits to be offered";
    EXPECT_TRUE(QFileInfo::exists(live->workingCopyPath())) << "held by a live session";
    EXPECT_TRUE(QFileInfo::exists(cli.workingCopyPath())) << "held by a live session";
    WorkingCopyRecovery recovery(tempDir());
    const QList<WorkingCopyRecovery::Candidate> candidates = recovery.candidates();
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates[0].workingCopy, edited);
}

// The lock of a process that is gone does not hold anything.
TEST_F(WorkingCopyRecoveryTest, aLockLeftByADeadProcessHoldsNothing)
{
    auto live = openSession();
    ASSERT_TRUE(live->connection().execute(
        u"update zl_ManagerInfo set main_Name = ? where main_ManagerInfoID = ?"_s, {u"改"_s, TableId}));
    const QString dead = crashCopy(*live);
    QProcess process;
    // The process exits at once, so the pid read from it names a finished process.
    process.start(u"true"_s, QStringList());
    ASSERT_TRUE(process.waitForStarted());
    const qint64 pid = process.processId();
    ASSERT_TRUE(process.waitForFinished());
    // The lock is written by hand beside the dead copy, naming that finished pid.
    QFile lock(FileLock::lockPath(dead));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\ntessel\n\n"); // no host: this one
    lock.close();
    ASSERT_FALSE(FileLock::isHeld(dead));

    WorkingCopyRecovery recovery(tempDir());
    ASSERT_EQ(recovery.candidates().size(), 1);
}

TEST_F(WorkingCopyRecoveryTest, strayStagedSavesGoWhenTheProjectIsOpenedOrSaved)
{
    const QString folder = QFileInfo(projectPath).absolutePath();
    // Writes a small file of the given name into the project's folder and returns its path.
    auto stray = [&](const QString &name) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half a project");
        return file.fileName();
    };
    // Staged saves of this project are named ".<project file>.<eight hex digits>.saving", and each
    // may have a "-journal" beside it.
    const QString killed = stray(u".工地.zlpk.0A1B2C3D.saving"_s);
    const QString journal = stray(u".工地.zlpk.0A1B2C3D.saving-journal"_s);
    const QString running = stray(u".工地.zlpk.FFFF0000.saving"_s);
    // Same pattern, but for a different project file name, so opening this project must not touch
    // it.
    const QString otherProject = stray(u".其他.zlpk.0A1B2C3D.saving"_s);
    FileLock saving; // another Tessel saving right now
    ASSERT_TRUE(saving.acquire(running));

    auto session = openSession();
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(QFileInfo::exists(running)) << "held by a running save";
    EXPECT_TRUE(QFileInfo::exists(otherProject)) << "belongs to another project";

    // Made after the session opened, so only the save can take it away.
    const QString later = stray(u".工地.zlpk.12345678.saving"_s);
    // Releasing the lock before saving makes the once-running stage a stray as well.
    saving.release();
    ScriptedPrompter prompter;
    ASSERT_TRUE(session->save(prompter));
    EXPECT_FALSE(QFileInfo::exists(later));
    EXPECT_FALSE(QFileInfo::exists(running));
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, (QStringList{u".其他.zlpk.0A1B2C3D.saving"_s, u"工地.zlpk"_s, u"工地.zlpk.lck"_s}))
        << "only the open session's own lock stays beside the project";
}

TEST_F(WorkingCopyRecoveryTest, theTempFolderIsClearedAtExitOnlyOfWhatNobodyNeeds)
{
    auto live = openSession();
    ASSERT_TRUE(live->connection().execute(
        u"update zl_ManagerInfo set main_Name = ? where main_ManagerInfoID = ?"_s, {u"改"_s, TableId}));
    const QString waiting = crashCopy(*live);
    // A document in the temp folder with no lock on it.
    const QString document = QDir(tempDir()).filePath(u"0F0F0F0F-0000-0000-0000-000000000000.cll"_s);
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Another Tessel still runs (the live session): its unlocked documents stay too.
    StrayFileSweeper::clearTempFolder(tempDir());
    EXPECT_TRUE(QFileInfo::exists(live->workingCopyPath()));
    EXPECT_TRUE(QFileInfo::exists(document));
    EXPECT_TRUE(QFileInfo::exists(waiting));

    live->close();
    // After close nothing runs, so the unlocked document goes. The dead copy and its record stay
    // because they still wait to be offered.
    StrayFileSweeper::clearTempFolder(tempDir());
    EXPECT_FALSE(QFileInfo::exists(document));
    EXPECT_EQ(QDir(tempDir()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QFileInfo(waiting).fileName(),
                           QFileInfo(WorkingCopyRecord::recordPath(waiting)).fileName()}));
}
