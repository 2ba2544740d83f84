/*
 * Tests ProjectSession, which opens a project through a working copy in a temp directory, tracks
 * modification, and saves, saves as, backs up and closes with questions asked through a Prompter.
 * ScriptedPrompter supplies scripted answers and file names and records every question, warning
 * and error. Each test starts from a project built in SetUp whose tables have extra rows, so the
 * purge on open can be seen. Several tests use more than one session on the same file to show how
 * working-copy names, set by the session clock, decide whether a second window may open it or
 * write it.
 */
#include "core/store/ProjectSession.h"
#include "core/store/DbConnection.h"
#include "core/store/ProjectSchema.h"
#include "support/ProjectBuilder.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// Ids of the visible and the hidden table node in sampleNodes. SetUp hangs rows in other tables on
// them.
const QString TableId = u"BBBBBBBB-0000-0000-0000-000000000002"_s;
const QString HiddenTableId = u"BBBBBBBB-0000-0000-0000-000000000003"_s;

// A single root, a visible and a hidden table under one branch, and a hidden branch at the top
// level. The fourth field is the visibility flag and the fifth the node id.
QList<NodeSpec> sampleNodes()
{
    return {{u"001"_s, u"样板工程"_s, 0},
            {u"001001"_s, u"地基与基础"_s, 0},
            {u"001001001"_s, u"土方开挖检验批"_s, 1},
            {u"001001001001"_s, u"土方开挖检验批 1"_s, 2, true, TableId},
            {u"001001001002"_s, u"已删除表格"_s, 2, false, HiddenTableId},
            {u"001002"_s, u"已隐藏目录"_s, 0, false}};
}

// Returns an empty array when the file cannot be read, so a missing file compares equal to an
// empty one.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProjectSessionTest : public ::testing::Test
{
protected:
    // Gives both tables a zl_CellInfo and a zl_StandardSet row, so open's purge shows which tables
    // are cleaned and which keep their rows.
    void SetUp() override
    {
        projectPath = dir.filePath(u"工地.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(projectPath, sampleNodes()));
        DbConnection db;
        ASSERT_TRUE(db.open(projectPath));
        for (const QString &id : {TableId, HiddenTableId}) {
            ASSERT_TRUE(
                db.execute(u"insert into zl_CellInfo(clif_ManagerInfoID, clif_Row) values (?, 1)"_s, {id}));
            ASSERT_TRUE(db.execute(
                u"insert into zl_StandardSet(stse_ManagerInfoID, stse_Row) values (?, 1)"_s, {id}));
        }
    }

    // Working copies are created here, so a test can check that none are left behind.
    QString tempDir() const { return dir.filePath(u"temp"_s); }

    TempProgramDir dir;
    QString projectPath;
};

} // namespace

// Opening removes the hidden table and its cells but keeps its standard sets and hidden
// directories. It renames the single root after the file's base name and leaves the session
// unmodified.
TEST_F(ProjectSessionTest, OpenPurgesDeletedTablesAndNamesTheRoot)
{
    ScriptedPrompter prompter;
    ProjectSession session(tempDir());
    ASSERT_EQ(session.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
    EXPECT_TRUE(prompter.all().isEmpty());
    EXPECT_FALSE(session.isModified());
    // The working copy lives in the temp directory and ends in the project's base name with a .tmp
    // suffix.
    EXPECT_TRUE(session.workingCopyPath().startsWith(tempDir()));
    EXPECT_TRUE(session.workingCopyPath().endsWith(u"工地.tmp"_s));

    DbConnection &db = session.connection();
    EXPECT_EQ(
        db.scalar(u"select count(*) from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {HiddenTableId})
            .toInt(),
        0);
    EXPECT_EQ(db.scalar(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {HiddenTableId})
                  .toInt(),
              0);
    EXPECT_EQ(
        db.scalar(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {TableId}).toInt(), 1);
    EXPECT_EQ(
        db.scalar(u"select count(*) from zl_StandardSet where stse_ManagerInfoID = ?"_s, {HiddenTableId})
            .toInt(),
        1)
        << "standard sets of purged tables stay";
    EXPECT_EQ(
        db.scalar(u"select count(*) from zl_ManagerInfo where main_Name = ?"_s, {u"已隐藏目录"_s}).toInt(), 1)
        << "hidden directories stay";
    EXPECT_EQ(db.scalar(u"select main_Name from zl_ManagerInfo where main_IdxCode = '001'"_s).toString(),
              u"工地"_s);
}

// Adding a second top-level node before opening turns off the renaming of root "001".
TEST_F(ProjectSessionTest, RootIsNotRenamedWhenThereAreSeveralTopLevelNodes)
{
    {
        DbConnection db;
        ASSERT_TRUE(db.open(projectPath));
        ASSERT_TRUE(ProjectBuilder::insertNodes(db, {{u"002"_s, u"第二个"_s, 0}}));
    }
    ScriptedPrompter prompter;
    ProjectSession session(tempDir());
    ASSERT_EQ(session.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
    EXPECT_EQ(session.connection()
                  .scalar(u"select main_Name from zl_ManagerInfo where main_IdxCode = '001'"_s)
                  .toString(),
              u"样板工程"_s);
}

// Each kind of unusable file must give one message, leave no open session, change none of the
// file's bytes and leave no working copy.
TEST_F(ProjectSessionTest, OpenRefusesFilesItCannotUse)
{
    const QString notADatabase =
        dir.write(u"文本.zlpk"_s, QByteArray("this is not a database at all").repeated(50));
    const QString notAProject = dir.filePath(u"empty.zlpk"_s);
    {
        // The file is created empty first, so it opens as a valid database that lacks every
        // project table.
        QFile(notAProject).open(QIODevice::WriteOnly);
        DbConnection db;
        ASSERT_TRUE(db.open(notAProject));
        ASSERT_TRUE(db.execute(u"create table other(a)"_s));
    }
    const QString tooNewSoftware = dir.filePath(u"soft.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(tooNewSoftware, sampleNodes()));
    // Only the software version is raised, to 2, while the file version stays current; this gives
    // SoftwareTooOld.
    ASSERT_TRUE(ProjectBuilder::setVersions(tooNewSoftware, 2, ProjectSchema::FileVersion));
    const QString tooNewFile = dir.filePath(u"file.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(tooNewFile, sampleNodes()));
    // Software version 1 with a file version past the program gives FileTooNew instead.
    ASSERT_TRUE(ProjectBuilder::setVersions(tooNewFile, 1, ProjectSchema::FileVersion + 1));

    struct Case
    {
        QString path;
        ProjectSession::OpenStatus status;
        QString message;
    };
    const QList<Case> cases = {
        {notADatabase, ProjectSession::OpenStatus::BadFormat, u"文件格式不正确"_s},
        {notAProject, ProjectSession::OpenStatus::BadFormat, u"文件格式不正确"_s},
        {tooNewSoftware, ProjectSession::OpenStatus::SoftwareTooOld, u"软件版本过低不能打开工程"_s},
        {tooNewFile, ProjectSession::OpenStatus::FileTooNew, u"低版本不能打开高版本。"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = bytesOf(c.path);
        ScriptedPrompter prompter;
        ProjectSession session(tempDir());
        EXPECT_EQ(session.open(c.path, prompter), c.status);
        EXPECT_EQ(prompter.all(), QStringList{c.message});
        EXPECT_FALSE(session.isOpen());
        EXPECT_EQ(bytesOf(c.path), before);
        EXPECT_TRUE(QDir(tempDir()).entryList(QDir::Files).isEmpty()) << "no working copy is left behind";
    }
}

// Without writes, closing asks nothing, leaves the project bytes unchanged and deletes the working
// copy.
TEST_F(ProjectSessionTest, UntouchedProjectClosesWithoutQuestionAndUnchanged)
{
    const QByteArray before = bytesOf(projectPath);
    ScriptedPrompter prompter;
    ProjectSession session(tempDir());
    ASSERT_EQ(session.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
    const QString workingCopy = session.workingCopyPath();
    EXPECT_EQ(session.closeQuery(prompter), ProjectSession::CloseDecision::Close);
    session.close();
    // asked() holds only questions, so an empty list means no save prompt was shown.
    EXPECT_TRUE(prompter.asked().isEmpty());
    EXPECT_EQ(bytesOf(projectPath), before);
    EXPECT_FALSE(QFile::exists(workingCopy));
}

TEST_F(ProjectSessionTest, ModifiedFlagFollowsWritesSavesAndTheCloseQuestion)
{
    // Answers are used in order: Cancel for the first close question, then Yes. The save-as dialog
    // returns a path with a .txt extension.
    ScriptedPrompter prompter({Answer::Cancel, Answer::Yes}, {dir.filePath(u"另存.txt"_s)});
    ProjectSession session(tempDir());
    ASSERT_EQ(session.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);

    ASSERT_TRUE(session.connection().execute(
        u"update zl_ManagerInfo set main_Name = ? where main_ManagerInfoID = ?"_s, {u"改名"_s, TableId}));
    EXPECT_TRUE(session.isModified());

    // Save as keeps the flag and continues under the new name with the project extension.
    ASSERT_TRUE(session.saveAs(prompter));
    // The .txt extension from the dialog is replaced by the project extension.
    const QString newPath = dir.filePath(u"另存.zlpk"_s);
    EXPECT_EQ(session.projectPath(), newPath);
    EXPECT_TRUE(session.isModified());

    // Cancel keeps the window; Yes saves to the new name.
    EXPECT_EQ(session.closeQuery(prompter), ProjectSession::CloseDecision::KeepOpen);
    EXPECT_TRUE(session.isModified());
    ASSERT_TRUE(session.connection().execute(
        u"update zl_ManagerInfo set main_Name = ? where main_ManagerInfoID = ?"_s, {u"再改"_s, TableId}));
    EXPECT_EQ(session.closeQuery(prompter), ProjectSession::CloseDecision::Close);
    EXPECT_FALSE(session.isModified());
    // The second question asked is the close prompt, and it names the path the session moved to.
    EXPECT_EQ(prompter.asked().at(1), u"“"_s + newPath + u"” 已修改, 是否保存修改内容"_s);
    session.close();

    DbConnection saved;
    ASSERT_TRUE(saved.open(newPath, true));
    EXPECT_EQ(saved.scalar(u"select main_Name from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {TableId})
                  .toString(),
              u"再改"_s);
    // A save stamps conf_EditDate with today's date in ISO form.
    EXPECT_EQ(saved.scalar(u"select conf_EditDate from zl_config"_s).toString(),
              QDate::currentDate().toString(Qt::ISODate));
}

// The only answer is No to the overwrite question, so save as gives up. The existing file keeps
// its bytes and the session stays on its old path.
TEST_F(ProjectSessionTest, SaveAsDeclinedOverwriteWritesNothing)
{
    const QString existing = dir.write(u"已有.zlpk"_s, QByteArray("keep me"));
    ScriptedPrompter prompter({Answer::No}, {existing});
    ProjectSession session(tempDir());
    ASSERT_EQ(session.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
    EXPECT_FALSE(session.saveAs(prompter));
    EXPECT_EQ(prompter.asked().last(), u"此工程已经存在，覆盖否"_s);
    EXPECT_EQ(bytesOf(existing), QByteArray("keep me"));
    EXPECT_EQ(session.projectPath(), projectPath);
}

// A version-1 file is upgraded in the working copy only: the session reports the old version,
// template type 3 and templet version 2. The disk file stays at 1 until save writes it back.
TEST_F(ProjectSessionTest, VersionOneProjectIsUpgradedOnDiskOnlyWhenSaved)
{
    const QString oldPath = dir.filePath(u"旧工程.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::buildAtVersion(oldPath, 1, false, sampleNodes()));
    ScriptedPrompter prompter;
    ProjectSession session(tempDir());
    ASSERT_EQ(session.open(oldPath, prompter), ProjectSession::OpenStatus::Opened);
    EXPECT_EQ(session.upgradedFrom(), 1);
    EXPECT_EQ(session.templateType(), 3);
    EXPECT_EQ(session.projectInfo().templet.version, 2);
    {
        DbConnection disk;
        // The second open argument is passed as true in every read-back of a file on disk.
        ASSERT_TRUE(disk.open(oldPath, true));
        EXPECT_EQ(ProjectSchema::fileVersion(disk), 1);
    }
    ASSERT_TRUE(session.save(prompter));
    DbConnection disk;
    ASSERT_TRUE(disk.open(oldPath, true));
    EXPECT_EQ(ProjectSchema::fileVersion(disk), ProjectSchema::FileVersion);
}

TEST_F(ProjectSessionTest, FailedSaveLeavesTheOldFileAndReportsIt)
{
    // A name so long that no staging file can be made beside it: the write fails like a full
    // or read-only disk would, even for root.
    const QString longPath = dir.filePath(QString(236, u'x') + u".zlpk"_s);
    ASSERT_TRUE(QFile::copy(projectPath, longPath));
    const QByteArray before = bytesOf(longPath);

    ScriptedPrompter prompter({Answer::Yes});
    ProjectSession session(tempDir());
    ASSERT_EQ(session.open(longPath, prompter), ProjectSession::OpenStatus::Opened);
    ASSERT_TRUE(session.connection().execute(u"delete from zl_ManagerInfo"_s));
    // The failed save reports one error, keeps the modified flag and leaves the original bytes
    // untouched.
    EXPECT_FALSE(session.save(prompter));
    EXPECT_EQ(prompter.errors(), QStringList{u"保存文件失败"_s});
    EXPECT_TRUE(session.isModified());
    EXPECT_EQ(bytesOf(longPath), before);

    // Closing after a failed save keeps the window, so nothing is lost.
    EXPECT_EQ(session.closeQuery(prompter), ProjectSession::CloseDecision::KeepOpen);
    // The working copy must survive, because the window stays open with the only copy of the
    // changes.
    EXPECT_TRUE(QFile::exists(session.workingCopyPath()));
}

// A backup carries the unsaved change but stamps no edit date and keeps the session modified.
TEST_F(ProjectSessionTest, BackupWritesACompleteCopyWithoutTouchingTheFlag)
{
    ScriptedPrompter prompter;
    ProjectSession session(tempDir());
    ASSERT_EQ(session.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
    ASSERT_TRUE(session.connection().execute(u"update zl_config set conf_IOrder = 1"_s));
    const QString target = dir.filePath(u"工程备份/工地.zlpk"_s);
    // The target folder is created here first; backupSave is only asked to write the file.
    QDir().mkpath(dir.filePath(u"工程备份"_s));
    ASSERT_TRUE(session.backupSave(target, prompter));
    EXPECT_TRUE(session.isModified());
    DbConnection backup;
    ASSERT_TRUE(backup.open(target, true));
    EXPECT_EQ(backup.scalar(u"select conf_IOrder from zl_config"_s).toInt(), 1);
    EXPECT_TRUE(backup.scalar(u"select conf_EditDate from zl_config"_s).isNull())
        << "a backup does not stamp";
}

TEST_F(ProjectSessionTest, WorkingCopyHeldByAnotherWindowIsInUse)
{
    // Both sessions get the same fixed clock, so they derive the same working-copy name and the
    // second open collides.
    const QDateTime instant(QDate(2026, 12, 13), QTime(10, 0));
    ScriptedPrompter prompter;
    ProjectSession first(tempDir());
    ProjectSession second(tempDir());
    first.setClock([instant] { return instant; });
    second.setClock([instant] { return instant; });
    ASSERT_EQ(first.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
    ASSERT_TRUE(first.connection().execute(u"update zl_config set conf_IOrder = 1"_s));

    EXPECT_EQ(second.open(projectPath, prompter), ProjectSession::OpenStatus::InUse);
    EXPECT_EQ(prompter.warned(), QStringList{u"文件正在被使用"_s});
    // The first window's working copy and its changes survive the refused open.
    EXPECT_EQ(first.connection().scalar(u"select conf_IOrder from zl_config"_s).toInt(), 1);

    // A moment later the name differs and the same file opens in a second window.
    second.setClock([instant] { return instant.addMSecs(10); });
    EXPECT_EQ(second.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
    EXPECT_NE(first.workingCopyPath(), second.workingCopyPath());
}

namespace {

// A project shown in a window is never written over: not by another window's 另存为, not by the
// wizard, not by that other window's save.
TEST_F(ProjectSessionTest, NoWriterReplacesAProjectThatAWindowHasOpen)
{
    ScriptedPrompter prompter;
    ProjectSession shown(tempDir());
    ASSERT_EQ(shown.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
    // The first session to open a file holds it, and only that holder may write it.
    EXPECT_TRUE(shown.holdsProjectFile());
    const QByteArray before = bytesOf(projectPath);

    const QString otherPath = dir.filePath(u"另一个.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(otherPath, sampleNodes()));
    ProjectSession other(tempDir());
    ASSERT_EQ(other.open(otherPath, prompter), ProjectSession::OpenStatus::Opened);
    // The next save-as dialog returns the shown project's path, and the next question would be
    // answered Yes.
    prompter.pushSaveFile(projectPath);
    prompter.push(Answer::Yes); // even a yes to "覆盖否" would not do it
    EXPECT_FALSE(other.saveAs(prompter));
    ASSERT_FALSE(prompter.warned().isEmpty());
    EXPECT_TRUE(prompter.warned().last().contains(u"已在窗口中打开"_s));
    // The warning names the path with native separators.
    EXPECT_TRUE(prompter.warned().last().contains(QDir::toNativeSeparators(projectPath)));
    EXPECT_EQ(other.projectPath(), otherPath) << "the window stays on its own file";
    EXPECT_EQ(bytesOf(projectPath), before);

    // The same file in a second window: it opens, says so, and may only save elsewhere.
    ProjectSession second(tempDir());
    // A clock seven seconds ahead keeps this working copy's name apart from the first window's.
    second.setClock([] { return QDateTime::currentDateTime().addSecs(7); });
    ASSERT_EQ(second.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
    EXPECT_FALSE(second.holdsProjectFile());
    EXPECT_TRUE(prompter.warned().last().contains(u"另一个窗口"_s));
    ASSERT_TRUE(second.connection().execute(u"update zl_config set conf_IOrder = 1"_s));
    // A session that does not hold the file cannot save to it, even with changes.
    EXPECT_FALSE(second.save(prompter));
    EXPECT_EQ(bytesOf(projectPath), before);

    // The first window's own save goes through, and once it closes the file is free again.
    ASSERT_TRUE(shown.connection().execute(u"update zl_config set conf_IOrder = 1"_s));
    EXPECT_TRUE(shown.save(prompter));
    shown.close();
    // After the holder closes, the file is free and the other session's save succeeds.
    EXPECT_TRUE(second.save(prompter));
}

} // namespace

namespace {

// Saving copies the pages as they are while there is little to gain, and compacts once deletions
// have left much of the file free; either way the saved file holds the last change.
TEST_F(ProjectSessionTest, SaveCompactsOnlyWhenMuchOfTheFileIsFree)
{
    ScriptedPrompter prompter;
    ProjectSession session(tempDir());
    ASSERT_EQ(session.open(projectPath, prompter), ProjectSession::OpenStatus::Opened);
    DbConnection &db = session.connection();
    // Forty rows each carry a 64 KiB blob, so the file passes 2.5 MiB. Ids are zero-padded to 12
    // digits and codes run from "009000" to "009039".
    const QByteArray bulk(64 * 1024, 'x');
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(db.execute(u"insert into zl_ManagerInfo(main_ManagerInfoID, main_IdxCode, main_Type, "
                               "main_IsShow, main_FileStream) values (?, ?, 2, 1, ?)"_s,
                               {u"CCCCCCCC-0000-0000-0000-%1"_s.arg(i, 12, 10, QLatin1Char('0')),
                                u"009%1"_s.arg(i, 3, 10, QLatin1Char('0')), bulk}));
    ASSERT_TRUE(session.save(prompter));
    const qint64 full = QFileInfo(projectPath).size();
    EXPECT_GT(full, 40 * bulk.size());
    // After a save of fresh data little of the file is free, so the save copies pages as they are.
    EXPECT_LT(db.freeShare(), ProjectSession::CompactFreeShare);

    ASSERT_TRUE(db.execute(u"delete from zl_ManagerInfo where main_IdxCode like '009%'"_s));
    // Deleting the blobs pushes the free share above CompactFreeShare, so the next save must
    // compact.
    ASSERT_GT(db.freeShare(), ProjectSession::CompactFreeShare);
    ASSERT_TRUE(session.save(prompter));
    // A compacted file is less than a quarter of the full size.
    EXPECT_LT(QFileInfo(projectPath).size(), full / 4) << "compacted";

    DbConnection saved;
    ASSERT_TRUE(saved.open(projectPath, true));
    EXPECT_EQ(saved.scalar(u"select count(*) from zl_ManagerInfo where main_IdxCode like '009%'"_s).toInt(), 0);
    // The compacted file must still pass SQLite's integrity check.
    EXPECT_EQ(saved.scalar(u"pragma integrity_check"_s).toString(), u"ok"_s);
}

} // namespace
