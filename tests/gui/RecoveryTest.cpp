// The project window's side of crash recovery and of "检查工程": the start-up question, the
// snapshots of the table on screen, and the integrity check in the tree's menu.
#include "gui/ShellFixture.h"

#include "core/store/ProjectSession.h"
#include "core/store/WorkingCopyRecord.h"
#include "core/table/ProjectDocument.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "gui/frame/RecoveryHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TRecoverProjectDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/tree/DocumentTreeView.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// Id of the table node that every project built here contains; the renaming, snapshot and check
// steps all find that table by this id.
const QString TableId = u"BBBBBBBB-0000-0000-0000-000000000001"_s;
// Id of the second table node, which exists only when project() is given damaged bytes.
const QString DamagedId = u"BBBBBBBB-0000-0000-0000-000000000002"_s;

// Builds projects inside the fixture's folder and imitates a killed run by copying a live
// session's working-copy files into the temp folder under a different name.
class RecoveryTest : public ShellFixture
{
protected:
    // Writes the settings first, then builds 用户工程/甲工程.zlpk with a root, a group and one table, and
    // returns the path. Non-empty bytes add a second table, 二层, whose content is those bytes.
    QString project(const QByteArray &damaged = {})
    {
        writeSettings();
        const QString path = dir.filePath(u"用户工程/甲工程.zlpk"_s);
        QList<NodeSpec> nodes = {{u"001"_s, u"甲工程"_s, 0},
                                 {u"001001"_s, u"检验批"_s, 1},
                                 {u"001001001"_s, u"一层"_s, 2, true, TableId}};
        // With the empty default the project holds only the one sound table.
        if (!damaged.isEmpty())
            nodes.append({u"001001002"_s, u"二层"_s, 2, true, DamagedId, damaged});
        EXPECT_TRUE(ProjectBuilder::build(path, nodes));
        return path;
    }
    // The folder that both killedRun's session and the started main window use for working copies,
    // so a copy left here is what start-up finds.
    QString tempDir() const { return dir.filePath(u"temp"_s); }

    // The files a killed window leaves: the open project's working copy and everything beside it.
    QString leaveAsKilled(const ProjectSession &session)
    {
        // The name drops the first four characters of the working copy's file name and puts 9999
        // in front, giving a file distinct from the live session's own working copy.
        const QString dead =
            QDir(tempDir()).filePath(u"9999"_s + QFileInfo(session.workingCopyPath()).fileName().mid(4));
        // The empty suffix is the working copy itself; the .origin and .snapshot side files are
        // copied only when they exist.
        for (const QString &suffix : {QString(), u".origin"_s, u".snapshot"_s}) {
            if (QFileInfo::exists(session.workingCopyPath() + suffix)) {
                EXPECT_TRUE(QFile::copy(session.workingCopyPath() + suffix, dead + suffix));
            }
        }
        return dead;
    }

    // A run that renamed the table and then died.
    QString killedRun(const QString &path)
    {
        // The rename goes straight through the session's connection and is never saved, so it
        // exists only in the working copy that leaveAsKilled copies.
        ProjectSession session(tempDir());
        session.setRecoverable(true);
        ScriptedPrompter answers;
        // No answers are pushed, so the open has to succeed without asking anything.
        EXPECT_EQ(session.open(path, answers), ProjectSession::OpenStatus::Opened);
        EXPECT_TRUE(session.connection().execute(
            u"update zl_ManagerInfo set main_Name = ? where main_ManagerInfoID = ?"_s,
            {u"一层（改）"_s, TableId}));
        return leaveAsKilled(session);
    }

    // Reads the table's name through the window's own session, which is what its open working copy
    // holds.
    QString nameInWindow(TZlInfoEditDlg *window)
    {
        return window->session()
            .connection()
            .scalar(u"select main_Name from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {TableId})
            .toString();
    }
};

} // namespace

TEST_F(RecoveryTest, startUpOffersAKilledRunsWorkAndOpensItModified)
{
    const QString path = project();
    const QString dead = killedRun(path);
    QStringList lines;
    // The handler receives the first window shown during start(). It records the recovery dialog's
    // four lines and then chooses recover.
    watchdog.expect([&](QWidget *widget) {
        auto *dialog = qobject_cast<TRecoverProjectDlg *>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u"上次未正常关闭的工程"_s);
        lines = dialog->lines();
        dialog->recoverButton()->click();
    });
    TmainDlg &w = start();
    // No pending handler means the recovery dialog really appeared.
    EXPECT_EQ(watchdog.pending(), 0);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], u"工程名称：甲工程"_s);
    EXPECT_TRUE(lines[1].endsWith(u"甲工程.zlpk"_s));
    // The unsaved-changes line is compared only by date, while the project file's time is compared
    // to the second.
    EXPECT_TRUE(
        lines[2].startsWith(u"未保存的修改："_s + QFileInfo(dead).lastModified().toString(u"yyyy-MM-dd"_s)));
    EXPECT_EQ(lines[3],
              u"工程文件保存于："_s + QFileInfo(path).lastModified().toString(u"yyyy-MM-dd hh:mm:ss"_s));

    ASSERT_EQ(w.projectWindows().size(), 1);
    TZlInfoEditDlg *window = w.projectWindows().first();
    EXPECT_EQ(window->projectPath(), path);
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(nameInWindow(window), u"一层（改）"_s);
    // Recovering consumes the killed copy.
    EXPECT_FALSE(QFileInfo::exists(dead));
    // Recovery must not raise any other prompt.
    EXPECT_TRUE(prompter.all().isEmpty()) << prompter.all().join(u'|').toStdString();
}

TEST_F(RecoveryTest, discardDeletesTheCopyAndClosingTheQuestionKeepsItForLater)
{
    const QString path = project();
    const QString dead = killedRun(path);
    // Closing the question answers neither way: no project window opens and the copy stays.
    watchdog.expect([](QWidget *widget) { widget->close(); });
    start();
    EXPECT_TRUE(main->projectWindows().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dead)) << "undecided: offered again next time";

    // Destroying the main window and settling lets the next start() act as a fresh program start.
    main.reset();
    settle();
    watchdog.expect([](QWidget *widget) {
        auto *dialog = qobject_cast<TRecoverProjectDlg *>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->discardButton()->click();
    });
    start();
    EXPECT_EQ(watchdog.pending(), 0);
    EXPECT_TRUE(main->projectWindows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dead));
    // Discard removes both the copy and its record file.
    EXPECT_FALSE(QFileInfo::exists(WorkingCopyRecord::recordPath(dead)));
}

// Typing in a table that was never stored back is not lost either: the snapshot taken a few
// seconds before the crash goes into the table when the project is recovered.
TEST_F(RecoveryTest, theTableOnScreenComesBackFromItsSnapshot)
{
    const QString path = project();
    TmainDlg &w = start();
    TZlInfoEditDlg *window = w.openProject(path);
    ASSERT_NE(window, nullptr);
    window->tree()->focusNode(TableId);
    settle();
    ASSERT_TRUE(window->document().isShown());
    // The edit goes only into the editor's workbook (sheet 0, row 2, column 3); nothing has been
    // written back to the table.
    ASSERT_TRUE(window->editor()->workbook()->setCellText(0, 2, 3, u"实测 12.5"_s));
    // The checkpoint writes a snapshot beside the working copy. The killed copy is taken right
    // after this, so it includes the .snapshot file.
    w.recoveryHandler().checkpoint();
    ASSERT_TRUE(QFileInfo::exists(WorkingCopyRecord::snapshotPath(window->session().workingCopyPath())));
    const QString dead = leaveAsKilled(window->session());

    // Undone edits leave nothing to snapshot.
    window->editor()->workbook()->undo();
    // After the undo the workbook matches what is stored, so this checkpoint leaves no snapshot
    // file.
    w.recoveryHandler().checkpoint();
    EXPECT_FALSE(QFileInfo::exists(WorkingCopyRecord::snapshotPath(window->session().workingCopyPath())));

    // Answers the quit confirmation that closing the main window asks.
    prompter.push(Answer::Yes); // 退出系统
    main.reset();
    settle();
    watchdog.expect(
        [](QWidget *widget) { qobject_cast<TRecoverProjectDlg *>(widget)->recoverButton()->click(); });
    start();
    ASSERT_EQ(main->projectWindows().size(), 1);
    TZlInfoEditDlg *recovered = main->projectWindows().first();
    EXPECT_FALSE(QFileInfo::exists(dead));
    WorkbookData data;
    const QByteArray stored =
        recovered->session()
            .connection()
            .scalar(u"select main_FileStream from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {TableId})
            .toByteArray();
    // The table's stored bytes in the recovered project must decode and contain the typed text,
    // which shows the snapshot went into the table.
    ASSERT_TRUE(WorkbookCodec::decode(stored, &data, nullptr));
    EXPECT_EQ(data.sheets[0].cell(2, 3).text, u"实测 12.5"_s);
}

TEST_F(RecoveryTest, checkProjectNamesTheDamagedTable)
{
    // The phrase repeated 20 times becomes 二层's table content: bytes that do not decode as a
    // workbook.
    const QString path = project(QByteArray("random bytes, not a workbook").repeated(20));
    TmainDlg &w = start();
    TZlInfoEditDlg *window = w.openProject(path);
    ASSERT_NE(window, nullptr);
    // The check command is found among the tree commands and must also be in the tree's context
    // menu.
    QAction *check = window->treeCommands()->action(u"act_CheckProject"_s);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), u"检查工程"_s);
    EXPECT_TRUE(window->treeCommands()->contextMenu()->actions().contains(check));
    check->trigger();
    // One warning names the damaged node by code, name, kind and part, and leaves out the sound
    // table 一层.
    ASSERT_EQ(prompter.warned().size(), 1);
    EXPECT_TRUE(prompter.warned()[0].contains(u"001001002 二层 [表格] 工作簿"_s))
        << prompter.warned()[0].toStdString();
    EXPECT_FALSE(prompter.warned()[0].contains(u"一层"_s));
}
