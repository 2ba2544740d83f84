// Work coming into projects: the merge dialog from the tree's "导入" submenu and the import of a
// foreign project file from the main window.
#include "Screenshot.h"
#include "gui/ShellFixture.h"

#include "core/exchange/JetSource.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/DbConnection.h"
#include "gui/exchange/TImportCJZLDlg.h"
#include "gui/exchange/TLoadProjectDlg.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/tree/DocumentTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Fixed id given to the target project's root node by openTarget; the tests focus this node and
// pass it to TLoadProjectDlg as the place merged nodes go.
const QString Target = u"A0000000-0000-0000-0000-0000000000AA"_s;

class ExchangeInWindowsTest : public ShellFixture
{
protected:
    // Builds a two-node project, with root "001" carrying Target and one child "001007", then
    // opens it in a project window. Callers assert the returned window is not null.
    TZlInfoEditDlg *openTarget()
    {
        // The project file is written inside this subdirectory. mkpath also succeeds when the
        // directory already exists.
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        const QString path = dir.filePath(u"用户工程/本工程.zlpk"_s);
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void, and this helper returns a pointer.
        EXPECT_TRUE(ProjectBuilder::build(
            path, {{u"001"_s, u"本工程"_s, 0, true, Target}, {u"001007"_s, u"已有目录"_s, 0}}));
        TZlInfoEditDlg *window = start().openProject(path);
        // Lets queued events run before the caller reaches into the window's tree.
        settle();
        return window;
    }
};

} // namespace

TEST_F(ExchangeInWindowsTest, MergeFromTheTreeMenuCopiesTheTickedNodes)
{
    TZlInfoEditDlg *window = openTarget();
    ASSERT_NE(window, nullptr);
    const QString source = makeProject(u"别人的工程.zlpk"_s);
    // The load command acts on the focused node. updateStates recomputes the enabled flags at
    // once, so the isEnabled check below sees the new focus.
    window->tree()->focusNode(Target);
    QAction *load = window->treeCommands()->action(u"act_LoadProject"_s);
    window->treeCommands()->updateStates();
    ASSERT_TRUE(load->isEnabled());

    // Queues the answer the open-file prompt returns, so no real file dialog appears.
    prompter.pushOpenFile(source);
    bool seen = false;
    // The handler runs while the merge dialog is modal. An ASSERT failing inside it returns only
    // from the lambda, so the seen flag shows afterwards whether the body ran.
    watchdog.expect([&](QWidget *w) {
        auto *dialog = qobject_cast<TLoadProjectDlg *>(w);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), u"导入信息选择窗"_s);
        EXPECT_EQ(dialog->tree()->topLevelItemCount(), 1);
        // Same template type (both 0): match mode is offered.
        EXPECT_TRUE(dialog->matchBox()->isEnabled());
        // "全不选", then the template alone, inside its unticked directories.
        dialog->findChild<QCheckBox *>(u"chkNone"_s)->click();
        // The template sits two levels below the single top-level item.
        QTreeWidgetItem *templ = dialog->tree()->topLevelItem(0)->child(0)->child(0);
        ASSERT_EQ(templ->text(0), u"土方开挖检验批"_s);
        templ->setCheckState(0, Qt::Checked);
        EXPECT_EQ(dialog->ticks().tickedRows(), (QList<int>{2, 3})) << "the click ticks what lies below";
        dialog->tree()->expandAll();
        screenshot(dialog, u"TLoadProjectDlg"_s);
        dialog->accept();
    });
    // Opens the dialog modally; the handler above drives it and accepts, which runs the merge with
    // the ticked rows.
    load->trigger();
    settle();
    EXPECT_TRUE(seen);
    // Zero means no expected dialog was left unshown.
    EXPECT_EQ(watchdog.pending(), 0);
    const QStringList names = namesBelow(window->tree()->model());
    // The target's two nodes keep their places, and the two ticked rows follow in row order.
    EXPECT_EQ(names, (QStringList{u"本工程"_s, u"已有目录"_s, u"土方开挖检验批"_s, u"土方开挖检验批 1"_s}));
    EXPECT_TRUE(window->isModified());
    // Passes only if temp/UserDir is missing or empty once the merge is done.
    EXPECT_FALSE(QDir(dir.filePath(u"temp/UserDir"_s)).exists() &&
                 !QDir(dir.filePath(u"temp/UserDir"_s)).isEmpty());
}

TEST_F(ExchangeInWindowsTest, MatchModeTakesTheStatesAndLocksTheSelection)
{
    TZlInfoEditDlg *window = openTarget();
    ASSERT_NE(window, nullptr);
    const QString source = makeProject(u"别人的工程.zlpk"_s);
    // The merge and dialog are built by hand, without the tree command, so the dialog's widgets
    // can be driven directly without a modal loop.
    ProjectMerge merge(dir.filePath(u"temp"_s));
    ASSERT_EQ(merge.open(source), ProjectMerge::OpenStatus::Opened);
    DbConnection &db = window->session().connection();
    TLoadProjectDlg dialog(merge, db, Target, prompter);
    dialog.matchBox()->setChecked(true);
    // Nothing of the source lies in the target's subtree: nothing is ticked, and manual ticks do nothing.
    EXPECT_TRUE(dialog.ticks().tickedRows().isEmpty());
    EXPECT_FALSE(dialog.findChild<QCheckBox *>(u"chkAll"_s)->isEnabled());
    // A manual click in match mode must change no tick, which the two checks below confirm.
    dialog.clickRow(0);
    EXPECT_TRUE(dialog.ticks().tickedRows().isEmpty());
    EXPECT_EQ(dialog.tree()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    dialog.matchBox()->setChecked(false);
    EXPECT_TRUE(dialog.findChild<QCheckBox *>(u"chkAll"_s)->isEnabled());
    // Gives every template in the target a different type from the source's 0. A dialog built
    // afterwards therefore no longer offers match mode.
    ASSERT_TRUE(db.execute(u"update zl_TemplateInfo set tlin_Type = 4"_s));
    TLoadProjectDlg other(merge, db, Target, prompter);
    EXPECT_FALSE(other.matchBox()->isEnabled());
}

TEST_F(ExchangeInWindowsTest, ForeignImportShowsTheTreeCancelsTheTreeStepAndOpensTheProject)
{
    QDir().mkpath(dir.filePath(u"模板"_s));
    ASSERT_TRUE(ProjectBuilder::build(dir.filePath(u"模板/土建空模板.zlpk"_s), {}));
    TmainDlg &main = start();
    QAction *command = main.commands().action(u"act_ImportCJZL"_s);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());

    // Many rows, so that "取消" is pressed while the tree step runs.
    QList<QVariantList> rows{{1, -1, u"单位工程"_s, 0}};
    for (int i = 2; i <= 400; ++i)
        rows.append(QVariantList{i, 1, u"表%1"_s.arg(i), 7});
    // The table data comes from memory. The .czl file written below holds only the bytes "jet" and
    // gives the dialog a path from which it derives the target: same folder and base name, with a
    // .zlpk suffix.
    auto source = std::make_unique<MemoryJetSource>();
    source->add(u"infoindex"_s, {{u"SYID"_s, u"ParentID"_s, u"Name"_s, u"Sign"_s}, rows});
    source->add(u"Config"_s, {{u"Name"_s, u"sValue"_s}, {{u"工程名称"_s, u"导入的工程"_s}}});
    const QString czl = dir.write(u"来自别处.czl"_s, "jet");
    const QString out = dir.filePath(u"来自别处.zlpk"_s);

    // Message boxes may appear during the import without counting as unexpected dialogs.
    watchdog.tolerate(u"QMessageBox"_s);
    watchdog.expect([&](QWidget *w) {
        auto *dialog = qobject_cast<TImportCJZLDlg *>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->okButton()->isEnabled());
        // Ownership of the source moves into the dialog, so the local pointer is empty from here
        // on.
        ASSERT_TRUE(dialog->loadSource(std::move(source), czl));
        EXPECT_EQ(dialog->targetPath(), out);
        EXPECT_EQ(dialog->tree()->topLevelItem(0)->childCount(), 399);
        EXPECT_EQ(dialog->tree()->topLevelItem(0)->child(1)->text(1), u"3"_s);
        EXPECT_TRUE(dialog->openBox()->isChecked());
        screenshot(dialog, u"TImportCJZLDlg"_s);
        ASSERT_TRUE(dialog->okButton()->isEnabled());
        // While the tree step runs, "取消" stops it.
        QTimer::singleShot(0, dialog, [dialog] {
            EXPECT_TRUE(dialog->isImporting());
            dialog->cancelButton()->click();
        });
        dialog->okButton()->click();
    });
    command->trigger();
    settle();
    EXPECT_EQ(watchdog.pending(), 0);
    EXPECT_TRUE(prompter.informed().join(u'|').contains(u"导入已取消"_s))
        << prompter.all().join(u'|').toStdString();
    // Even after cancelling, the project file exists and holds some but not all of the 400 rows.
    // The project name comes from Config's "工程名称" row.
    ASSERT_TRUE(QFile::exists(out));
    DbConnection db;
    ASSERT_TRUE(db.open(out, true));
    const int nodes = db.scalar(u"select count(*) from zl_ManagerInfo"_s).toInt();
    EXPECT_GT(nodes, 0);
    EXPECT_LT(nodes, 400);
    EXPECT_EQ(db.scalar(u"select prin_Memo from zl_ProjectInfo"_s).toString(), u"导入的工程"_s);
    // The new project is opened in a window.
    EXPECT_EQ(main.findChildren<TZlInfoEditDlg *>().size(), 1);
}
