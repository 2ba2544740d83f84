// Opening, activating and closing project windows; the command line; the exit sequence.
#include "gui/ShellFixture.h"

#include "core/shell/HotkeyFile.h"
#include "gui/frame/ProjectCommandHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/tree/DocumentTreeView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

class ProjectWindowsTest : public ShellFixture
{
};

// Opening a path that is already open must return the existing window and activate it, with no
// question asked. A path spelled differently counts as another file.
TEST_F(ProjectWindowsTest, OpeningAnOpenPathActivatesItsWindowAndAnotherSpellingOpensASecond)
{
    const QString a = makeProject(u"甲工程.zlpk"_s);
    const QString b = makeProject(u"乙工程.zlpk"_s);
    TmainDlg &w = start();

    TZlInfoEditDlg *first = w.openProject(a);
    ASSERT_NE(first, nullptr);
    TZlInfoEditDlg *second = w.openProject(b);
    ASSERT_NE(second, nullptr);
    settle();
    EXPECT_EQ(w.activeProjectWindow(), second);

    // Same path string as before: the first window comes back and becomes active, and there are
    // still only two windows.
    EXPECT_EQ(w.openProject(a), first);
    settle();
    EXPECT_EQ(w.activeProjectWindow(), first);
    EXPECT_EQ(w.projectWindows().size(), 2);

    EXPECT_TRUE(prompter.all().isEmpty()) << prompter.all().join(u" | "_s).toStdString();

    // The same file through a differently written path is another window, which is told that only
    // the first may save over the file.
    const QString otherSpelling = QFileInfo(a).absolutePath() + u"/./"_s + QFileInfo(a).fileName();
    TZlInfoEditDlg *third = w.openProject(otherSpelling);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_EQ(w.projectWindows().size(), 3);
    EXPECT_EQ(prompter.warned().size(), 1);
    EXPECT_FALSE(third->session().holdsProjectFile());
}

TEST_F(ProjectWindowsTest, ProjectWindowShowsBothTreePagesAndTheTemplateInStatusBar)
{
    const QString path = makeProject(u"甲工程.zlpk"_s);
    TmainDlg &w = start();
    // The two generation options are set to the opposite of a new window's starting state, so the
    // checks after openProject show that a new window resets them.
    w.action(u"actGSGDWSet"_s)->setChecked(false);
    w.action(u"actGJLDWSet"_s)->setChecked(true);
    TZlInfoEditDlg *window = w.openProject(path);
    ASSERT_NE(window, nullptr);
    settle();

    EXPECT_EQ(window->windowTitle(), path);
    EXPECT_TRUE(w.statusText(1).startsWith(u"   当前模板："_s));
    // A new window starts with construction-unit generation on and supervision off.
    EXPECT_TRUE(w.action(u"actGSGDWSet"_s)->isChecked());
    EXPECT_FALSE(w.action(u"actGJLDWSet"_s)->isChecked());

    DocumentTreeView *tree = window->tree();
    // The single top-level node is named after the file.
    EXPECT_EQ(namesBelow(tree->model()), QStringList({u"甲工程"_s, u"地基与基础"_s, u"土方开挖检验批"_s,
                                                      u"土方开挖检验批 1"_s, u"主体结构"_s}));
    EXPECT_EQ(window->focusedNodeKind(), NodeKind::Directory);
    EXPECT_EQ(tree->view()->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Page 1 of the tree lists fewer nodes than page 0 (主体结构 is absent), and the session records
    // which page is shown.
    tree->pageBar()->setCurrentIndex(1);
    EXPECT_EQ(namesBelow(tree->model()),
              QStringList({u"甲工程"_s, u"地基与基础"_s, u"土方开挖检验批"_s, u"土方开挖检验批 1"_s}));
    EXPECT_EQ(window->session().treePage(), 1);

    // Clicking a node names it in panel 0.
    const QModelIndex top = tree->model()->index(0, 0);
    const QModelIndex child = tree->model()->index(0, 0, top);
    tree->view()->scrollTo(child);
    QTest::mouseClick(tree->view()->viewport(), Qt::LeftButton, {}, tree->view()->visualRect(child).center());
    EXPECT_EQ(w.statusText(0), u" 当前位置:  地基与基础"_s);
}

TEST_F(ProjectWindowsTest, AWindowWhoseProjectDoesNotOpenIsClosed)
{
    dir.write(u"用户工程/坏文件.zlpk"_s, "this is not a database");
    TmainDlg &w = start();
    // A file that is not a database gives nullptr, and no sub-window is left behind in the MDI
    // area. The only message is the format warning.
    EXPECT_EQ(w.openProject(dir.filePath(u"用户工程/坏文件.zlpk"_s)), nullptr);
    settle();
    EXPECT_TRUE(w.projectWindows().isEmpty());
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 0);
    EXPECT_EQ(prompter.warned(), QStringList({u"文件格式不正确"_s}));
}

TEST_F(ProjectWindowsTest, CommandLineOpensOnlyProjectFilesInAnyLetterCase)
{
    const struct
    {
        QString file;
        bool opened;
    } cases[] = {{u"PROJECT.ZLPK"_s, true}, {u"project.zlpk"_s, true}, {u"project.txt"_s, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString path = makeProject(c.file);
        TmainDlg &w = start(path);
        ASSERT_EQ(w.projectWindows().size(), c.opened ? 1 : 0);
        if (c.opened)
            EXPECT_EQ(w.projectWindows().constFirst()->projectPath(), path);
        // Each case starts its own main window. This one is destroyed and the file is removed so
        // that the next case starts with no window and no file of its own.
        main.reset();
        settle();
        QFile::remove(path);
    }
}

TEST_F(ProjectWindowsTest, CancelInAProjectsQuestionDoesNotStopTheExit)
{
    const QString a = makeProject(u"甲工程.zlpk"_s);
    const QString b = makeProject(u"乙工程.zlpk"_s);
    TmainDlg &w = start();
    TZlInfoEditDlg *first = w.openProject(a);
    TZlInfoEditDlg *second = w.openProject(b);
    ASSERT_TRUE(first && second);
    first->session().setModified(true);
    second->session().setModified(true);
    const QByteArray bytesBefore = dir.read(u"用户工程/甲工程.zlpk"_s);
    ASSERT_TRUE(QDir(w.settings().tempDir()).exists());

    // Answers in order: Yes to the exit question, Cancel for 乙, No for 甲. The windows are asked
    // last-opened first, so 乙 (opened second) gets the Cancel.
    prompter = ScriptedPrompter({Answer::Yes, Answer::Cancel, Answer::No});
    EXPECT_TRUE(w.close());
    settle();

    // The exit question, then the windows last to first, each with its own question.
    EXPECT_EQ(prompter.asked(),
              QStringList({u"您确定要退出系统吗"_s, u"“"_s + b + u"” 已修改, 是否保存修改内容"_s,
                           u"“"_s + a + u"” 已修改, 是否保存修改内容"_s}));
    // Cancel only skips saving that window; the exit goes on, every window closes and the
    // temporary folder is removed.
    EXPECT_TRUE(w.projectWindows().isEmpty());
    EXPECT_FALSE(QDir(w.settings().tempDir()).exists());
    // The No discards 甲's changes, so the file on disk is unchanged byte for byte.
    EXPECT_EQ(dir.read(u"用户工程/甲工程.zlpk"_s), bytesBefore);
}

TEST_F(ProjectWindowsTest, AnsweringNoToTheExitQuestionKeepsEverything)
{
    const QString a = makeProject(u"甲工程.zlpk"_s);
    TmainDlg &w = start();
    ASSERT_NE(w.openProject(a), nullptr);
    // A No to the first exit question makes close() return false and leaves the window and the
    // temporary folder in place.
    prompter = ScriptedPrompter({Answer::No});
    EXPECT_FALSE(w.close());
    settle();
    EXPECT_EQ(w.projectWindows().size(), 1);
    EXPECT_TRUE(QDir(w.settings().tempDir()).exists());
}

TEST_F(ProjectWindowsTest, SaveAndSaveAsGoThroughTheActiveWindow)
{
    const QString a = makeProject(u"甲工程.zlpk"_s);
    TmainDlg &w = start();
    TZlInfoEditDlg *window = w.openProject(a);
    ASSERT_NE(window, nullptr);
    window->session().setModified(true);
    // Command states are refreshed before each trigger so that the save actions follow the
    // modified flag just set.
    w.updateCommandStates();
    w.action(u"actFile_Save"_s)->trigger();
    EXPECT_FALSE(window->isModified());

    const QString copy = dir.filePath(u"用户工程/副本"_s);
    // The second list gives the file answer. The name has no extension, and 另存为 adds .zlpk. The
    // scripted No is still queued after this.
    prompter = ScriptedPrompter({Answer::No}, {copy});
    w.updateCommandStates();
    w.action(u"actProject_SaveAs"_s)->trigger();
    EXPECT_TRUE(QFile::exists(copy + u".zlpk"_s));
    // Saving under another name does not clear the modified flag; the title shows the new path
    // followed by " *".
    EXPECT_EQ(window->windowTitle(), copy + u".zlpk *"_s)
        << "still modified after 另存为, and the title says so";
    EXPECT_EQ(prompter.asked().value(0), u"工程另存为"_s);

    // "关闭工程" closes the active window (a No to its question discards the changes).
    w.action(u"actProject_Close"_s)->trigger();
    settle();
    EXPECT_TRUE(w.projectWindows().isEmpty());
    EXPECT_TRUE(w.statusText(1).isEmpty());
}

} // namespace
