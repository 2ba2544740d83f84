// The ribbon's layout and the enabling of its commands.
#include "gui/ShellFixture.h"

#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/shell/RibbonApplicationMenu.h"
#include "gui/shell/RibbonBar.h"
#include "gui/shell/RibbonGroup.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/tree/DocumentTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

class CommandStateTest : public ShellFixture
{
protected:
    // Reads the enabled state of one of the main window's actions, looked up by object name.
    bool enabled(const QString &name) const { return main->action(name)->isEnabled(); }
};

TEST_F(CommandStateTest, RibbonHasEveryTabAndGroupInDisplayOrder)
{
    TmainDlg &w = start();
    RibbonBar *ribbon = w.ribbon();
    QStringList layout;
    for (int tab = 0; tab < ribbon->tabCount(); ++tab)
        for (RibbonGroup *group : ribbon->groups(tab))
            layout << ribbon->tabTitle(tab) + u"/"_s + group->title();
    EXPECT_EQ(layout, QStringList({u"文件/工程"_s, u"文件/系统"_s, u"开始/字体"_s, u"开始/Cell表格"_s,
                                   u"开始/功能"_s, u"开始/二次开发"_s, u"工具/工具"_s, u"引用信息库/信息库"_s,
                                   u"国家规范/国家规范"_s, u"窗口/窗口"_s, u"智慧Wendle/智慧Wendle"_s,
                                   u"智慧Wendle/智慧搜索"_s, u"帮助/帮助"_s}));
    EXPECT_EQ(ribbon->currentTab(), 0);

    // The file group's buttons carry the commands in order.
    QStringList fileCommands;
    // Each item of the first group is taken as a tool button and named by its default action's
    // object name.
    for (QWidget *item : ribbon->groups(0).at(0)->items())
        fileCommands << static_cast<QToolButton *>(item)->defaultAction()->objectName();
    EXPECT_EQ(fileCommands, QStringList({u"actFile_Create"_s, u"actFile_Open"_s, u"act_ImportCJZL"_s,
                                         u"actFile_ProjectInfo"_s}));

    EXPECT_EQ(w.commands().fontNameCombo()->currentText(), u"宋体"_s);
    EXPECT_EQ(w.commands().fontSizeCombo()->currentText(), u"10"_s);
    EXPECT_EQ(w.commands().fontSizeCombo()->count(), 28);
    QStringList appMenu;
    for (QAction *a : ribbon->applicationMenu()->commands())
        appMenu << a->text();
    EXPECT_EQ(appMenu, QStringList({u"新建工程"_s, u"保存"_s, u"另存为"_s, u"关闭工程"_s}));
    ASSERT_EQ(ribbon->quickAccessActions().size(), 1);
    EXPECT_EQ(ribbon->quickAccessActions().constFirst()->objectName(), u"actFile_Save"_s);

    // The border submenu holds the eight drawing commands.
    auto *draw = ribbon->findChild<QToolButton *>(u"DrawLineMenu"_s);
    ASSERT_NE(draw, nullptr);
    QStringList drawCommands;
    for (QAction *a : draw->menu()->actions())
        if (!a->isSeparator())
            drawCommands << a->objectName();
    EXPECT_EQ(drawCommands.size(), 8);
    EXPECT_EQ(drawCommands.constFirst(), u"actDraw_GridLine"_s);

    // The line-width gallery names the chosen width.
    w.commands().lineWidthActions().at(2)->trigger();
    auto *gallery = w.commands().lineWidthButton()->menu()->findChild<QMenu *>(u"LineWidthGallery"_s);
    EXPECT_EQ(gallery->title(), u"线宽：加粗"_s);
}

TEST_F(CommandStateTest, CommandsFollowTheActiveProjectWhenIdle)
{
    const QString path = makeProject(u"甲.zlpk"_s);
    TmainDlg &w = start();
    // Each change is followed by idle(), and the enabled states are read only after it.
    idle();
    EXPECT_TRUE(enabled(u"actFile_Create"_s));
    EXPECT_TRUE(enabled(u"actFile_Open"_s));
    EXPECT_TRUE(enabled(u"act_About"_s));
    EXPECT_FALSE(enabled(u"actFile_Save"_s));
    EXPECT_FALSE(enabled(u"actProject_SaveAs"_s));
    EXPECT_FALSE(enabled(u"actWin_Cascade"_s));
    EXPECT_FALSE(enabled(u"act_ZlInfoShortCut"_s));
    // Commands whose feature is not built yet stay off.
    EXPECT_FALSE(enabled(u"act_SGDiary"_s));

    // Opening a project turns on the save-as, window and shortcut commands. Save stays off until
    // the session is marked modified.
    TZlInfoEditDlg *window = w.openProject(path);
    ASSERT_NE(window, nullptr);
    idle();
    EXPECT_TRUE(enabled(u"actProject_SaveAs"_s));
    EXPECT_TRUE(enabled(u"actWin_Cascade"_s));
    EXPECT_TRUE(enabled(u"act_ZlInfoShortCut"_s));
    EXPECT_FALSE(enabled(u"actFile_Save"_s));

    window->session().setModified(true);
    idle();
    EXPECT_TRUE(enabled(u"actFile_Save"_s));

    // A table focused: the table commands' rule holds and the table editor runs them.
    QTreeView *view = window->tree()->view();
    view->expandAll();
    // The model is searched recursively from the root item for the one node whose KindRole is 2.
    // Focusing it makes focusedNodeKind report Table.
    const QModelIndexList tables = window->tree()->model()->match(
        window->tree()->model()->index(0, 0), DocumentTreeView::KindRole, 2, 1, Qt::MatchRecursive);
    ASSERT_EQ(tables.size(), 1);
    view->setCurrentIndex(tables.constFirst());
    idle();
    EXPECT_EQ(window->focusedNodeKind(), NodeKind::Table);
    EXPECT_TRUE(enabled(u"actFont_Bold"_s));
    EXPECT_TRUE(w.commands().fontNameCombo()->isEnabled());

    // A directory focused: they go off again.
    view->setCurrentIndex(window->tree()->model()->index(0, 0));
    idle();
    EXPECT_FALSE(enabled(u"actFont_Bold"_s));
    EXPECT_FALSE(w.commands().fontNameCombo()->isEnabled());
}

} // namespace
