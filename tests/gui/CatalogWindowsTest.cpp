// The division catalog's windows: the picker with its catalog editor, the sub-item name editor and
// the node code editor opened from the project window's "结构信息编辑". With TESSEL_SHOTS set each
// dialog is also saved there as a PNG, to look at.
#include "gui/Screenshot.h"
#include "gui/ShellFixture.h"

#include "core/evaluation/DivisionCatalog.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "gui/evaluation/TFbThiNameDlg.h"
#include "gui/evaluation/TFbzfbSelectDlg.h"
#include "gui/evaluation/TMgrInfoEditDlg.h"
#include "gui/evaluation/TedtFbzfbContDlg.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/tree/DocumentTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItem>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// The ASSERT returns only from this helper. A missing button fails the test and names the button,
// but the caller carries on.
void click(QWidget *dialog, const QString &name)
{
    auto *b = dialog->findChild<QPushButton *>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types into a cell through its in-place editor, as a user does, and finishes with Enter.
void typeInto(QTableWidget *grid, int row, int col, const QString &text)
{
    // Offscreen windows never become active, so the editor is found as the grid's new child
    // rather than as the focus widget (an earlier editor may linger until deleted); Chinese text
    // is set whole (key events carry no such characters).
    const QList<QLineEdit *> before = grid->viewport()->findChildren<QLineEdit *>();
    // The editor is taken to be the line edit that was not in the viewport before editItem; if
    // several new ones appear, the last one found wins.
    grid->setCurrentCell(row, col);
    grid->editItem(grid->item(row, col));
    QLineEdit *editor = nullptr;
    for (QLineEdit *candidate : grid->viewport()->findChildren<QLineEdit *>())
        if (!before.contains(candidate))
            editor = candidate;
    ASSERT_NE(editor, nullptr) << "an in-place editor is open";
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Collects the item texts of a list widget in row order, for whole-list comparisons.
QStringList texts(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

class CatalogWindowsTest : public ShellFixture
{
protected:
    // Builds a four-node tree with D1 at the top, T1 under it, and T2 and the table A1 under T1.
    // The node codes show this nesting.
    QString makeCatalogProject()
    {
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        const QString path = dir.filePath(u"用户工程/目录.zlpk"_s);
        // EXPECT is used instead of ASSERT because gtest's ASSERT macros only work in functions
        // that return void.
        EXPECT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"地基与基础"_s, 0, true, u"D1"_s},
                                                 {u"001001"_s, u"土方开挖检验批"_s, 1, true, u"T1"_s},
                                                 {u"001001001"_s, u"010101_土方开挖"_s, 1, true, u"T2"_s},
                                                 {u"001001002"_s, u"表一"_s, 2, true, u"A1"_s}}));
        DbConnection db;
        EXPECT_TRUE(db.open(path));
        // Every switch starts off, so that what 确定 stores shows.
        EXPECT_TRUE(db.execute(u"update zl_ManagerInfo set main_IsGB = 0"_s));
        // All three catalog levels are emptied and refilled. There are two divisions and three
        // sub-divisions, whose codes begin with their division's code (0101 and 0102 under 01,
        // 0201 under 02), plus two sub-items under 0101.
        for (const char *table : {"zl_FbFirName", "zl_FbSubName", "zl_FbThiName"})
            EXPECT_TRUE(db.execute(u"delete from "_s + QString::fromLatin1(table)));
        EXPECT_TRUE(
            db.execute(u"insert into zl_FbFirName(fbna_FbNodeID, fbna_Iorder, fbna_Code, fbna_Name) values "
                       "('F1', 1, '01', '地基与基础'), ('F2', 2, '02', '主体结构')"_s));
        EXPECT_TRUE(
            db.execute(u"insert into zl_FbSubName(fsna_SubNodeID, fsna_Iorder, fsna_Code, fsna_Name) values "
                       "('S1', 1, '0101', '土方'), ('S2', 2, '0102', '基坑支护'), "
                       "('S3', 3, '0201', '混凝土结构')"_s));
        EXPECT_TRUE(
            db.execute(u"insert into zl_FbThiName(ftna_NodeID, ftna_Iorder, ftna_Code, ftna_Name) values "
                       "('I1', 1, '010101', '土方开挖'), ('I2', 2, '010102', '土方回填')"_s));
        return path;
    }
};

} // namespace

TEST_F(CatalogWindowsTest, PickerChoosesAndItsEditorAddsAndEditsALine)
{
    const QString path = makeCatalogProject();
    DbConnection db;
    ASSERT_TRUE(db.open(path));

    // With false the picker opens at sub-division level with the first division ticked. Only 0101
    // and 0102 are listed, and the first of them is the result.
    TFbzfbSelectDlg picker(db, false);
    picker.setPrompter(prompter);
    picker.show();
    EXPECT_EQ(picker.windowTitle(), u"分部（子分部）选择窗口"_s);
    EXPECT_TRUE(picker.subDivisionButton()->isChecked());
    EXPECT_EQ(texts(picker.divisionList()), (QStringList{u"地基与基础"_s, u"主体结构"_s}));
    EXPECT_EQ(texts(picker.subDivisionList()), (QStringList{u"土方"_s, u"基坑支护"_s}));
    EXPECT_EQ(picker.result(), (CatalogPick{CatalogPick::SubDivision, u"0101"_s, u"土方"_s}));
    screenshot(&picker, u"TFbzfbSelectDlg"_s);

    // A click ticks one line only and lists the division's sub-divisions.
    QListWidget *divisions = picker.divisionList();
    // The click lands at the centre of the second item's rectangle. It ticks that item, unticks
    // the first and lists the sub-divisions of 02 instead.
    QTest::mouseClick(divisions->viewport(), Qt::LeftButton, {},
                      divisions->visualItemRect(divisions->item(1)).center());
    EXPECT_EQ(divisions->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(divisions->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(texts(picker.subDivisionList()), QStringList{u"混凝土结构"_s});
    EXPECT_EQ(picker.result(), (CatalogPick{CatalogPick::SubDivision, u"0201"_s, u"混凝土结构"_s}));
    // At 分部 the result becomes the ticked division itself.
    picker.divisionButton()->click();
    EXPECT_EQ(picker.result(), (CatalogPick{CatalogPick::Division, u"02"_s, u"主体结构"_s}));

    // "编辑": a division is added and typed in place; the picker lists it on return.
    watchdog.expect([this](QWidget *modal) {
        auto *editor = qobject_cast<TedtFbzfbContDlg *>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), u"编辑分部（子分部）内容"_s);
        QTableWidget *grid = editor->divisionGrid();
        ASSERT_EQ(grid->rowCount(), 2);
        // The added row goes to the end and becomes current, so it is row 2 of three.
        click(editor, u"btnFbAdd"_s);
        ASSERT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->currentRow(), 2);
        typeInto(grid, 2, 0, u"03"_s);
        typeInto(grid, 2, 1, u"建筑装饰装修"_s);
        // 插入 places the line before the focused one; 删除 takes it away again.
        grid->setCurrentCell(0, 0);
        click(editor, u"btnFbInsert"_s);
        EXPECT_EQ(grid->rowCount(), 4);
        // The blank line inserted at row 0 pushes 01 down to row 1. With row 0 still current, 删除
        // removes the blank line again.
        EXPECT_EQ(grid->item(0, 0)->text(), QString());
        click(editor, u"btnFbDelete"_s);
        EXPECT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->item(0, 0)->text(), u"01"_s);
        screenshot(editor, u"TedtFbzfbContDlg"_s);
        click(editor, u"btnClose"_s);
    });
    // 编辑 opens the editor modally; once it closes, the picker reads the division list again.
    click(&picker, u"btnEdit"_s);
    EXPECT_EQ(watchdog.pending(), 0);
    EXPECT_EQ(texts(picker.divisionList()), (QStringList{u"地基与基础"_s, u"主体结构"_s, u"建筑装饰装修"_s}));
    const QList<CatalogEntry> stored = DivisionCatalog(db).entries(CatalogLevel::Division);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.at(2).code, u"03"_s);
    EXPECT_EQ(stored.at(2).name, u"建筑装饰装修"_s);
    // Deleting the inserted first line moved down every order number above its position (1),
    // the added line's 3 among them.
    EXPECT_EQ(stored.at(2).order, 2);
    EXPECT_TRUE(prompter.errors().isEmpty());

    // The division-only picker stays at 分部.
    TFbzfbSelectDlg divisionOnly(db, true);
    EXPECT_TRUE(divisionOnly.divisionButton()->isChecked());
    EXPECT_FALSE(divisionOnly.divisionButton()->isEnabled());
    EXPECT_EQ(divisionOnly.result().kind, CatalogPick::Division);
}

TEST_F(CatalogWindowsTest, StructureCommandStoresTemplateCodesFromTheNodeCodeEditor)
{
    const QString path = makeCatalogProject();
    TZlInfoEditDlg *window = start().openProject(path);
    ASSERT_NE(window, nullptr);
    settle();
    QAction *command = window->treeCommands()->action(u"act_MgrInfoEdit"_s);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), u"结构信息编辑"_s);
    // The states are brought up to date before the command's visibility is checked. Triggering
    // act_ConModal then makes the command visible and enabled.
    window->treeCommands()->updateStates();
    EXPECT_FALSE(command->isVisible()) << "a template command";
    window->treeCommands()->action(u"act_ConModal"_s)->trigger();
    EXPECT_TRUE(command->isVisible());
    EXPECT_TRUE(command->isEnabled());

    watchdog.expect([this](QWidget *modal) {
        auto *editor = qobject_cast<TMgrInfoEditDlg *>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), u"项目信息编辑窗"_s);
        QTreeWidget *tree = editor->tree();
        // The one top-level item is D1. Its first child is T1, whose two children are T2 and A1.
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *lotDir = tree->topLevelItem(0)->child(0);
        ASSERT_NE(lotDir, nullptr);
        EXPECT_EQ(lotDir->childCount(), 2);
        // 刷新检验批编号 takes the code from the name; 国标设置 ticks every line.
        click(editor, u"btnRefreshLot"_s);
        // T2's name is 010101_土方开挖, so its code becomes 010101.
        EXPECT_EQ(lotDir->child(0)->text(TMgrInfoEditDlg::CodeColumn), u"010101"_s);
        click(editor, u"btnGBSet"_s);
        EXPECT_EQ(lotDir->child(1)->checkState(TMgrInfoEditDlg::NationalColumn), Qt::Checked);
        // The code drop-down offers every sub-item; picking one writes its code.
        tree->setCurrentItem(lotDir, TMgrInfoEditDlg::CodeColumn);
        tree->editItem(lotDir, TMgrInfoEditDlg::CodeColumn);
        auto *box = tree->findChild<QComboBox *>(u"cboSubItemCode"_s);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->count(), 2);
        box->setCurrentIndex(1);
        EXPECT_EQ(box->currentText(), u"010102 土方回填"_s);
        screenshot(editor, u"TMgrInfoEditDlg"_s);
        click(editor, u"btnOK"_s);
    });
    // The modified flag is cleared so that the later check shows 确定 itself marks the session
    // modified.
    window->session().setModified(false);
    command->trigger();
    EXPECT_EQ(watchdog.pending(), 0);
    NodeStore nodes(window->session().connection());
    // T1 gets the code picked from the drop-down, T2 keeps the code taken from its name, and A1
    // stays empty.
    EXPECT_EQ(nodes.row(u"T1"_s)->code, u"010102"_s);
    EXPECT_EQ(nodes.row(u"T2"_s)->code, u"010101"_s);
    EXPECT_EQ(nodes.row(u"A1"_s)->code, QString()) << "tables are not stored";
    // The switches are keyed by node id. 国标设置 set T1's switch, while A1, a table, stays off.
    EXPECT_TRUE(nodes.nationalSwitches()->value(u"T1"_s));
    EXPECT_FALSE(nodes.nationalSwitches()->value(u"A1"_s));
    EXPECT_TRUE(window->session().isModified());
    EXPECT_EQ(window->tree()->row(u"T2"_s).code, u"010101"_s) << "the tree keeps the stored code";
}

TEST_F(CatalogWindowsTest, SubItemEditorWritesEachEdit)
{
    const QString path = makeCatalogProject();
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    // The colour passed in becomes the highlight colour of the grid's palette.
    TFbThiNameDlg dialog(db, prompter, QColor(0xdd, 0xeb, 0xf7));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), u"分项名称编辑"_s);
    QTableWidget *grid = dialog.grid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->palette().color(QPalette::Highlight), QColor(0xdd, 0xeb, 0xf7));
    // 添加 appends row 2, which typeInto fills. Every edit reaches the database without any OK step.
    click(&dialog, u"btnAdd"_s);
    typeInto(grid, 2, 0, u"010103"_s);
    typeInto(grid, 2, 1, u"场地平整"_s);
    screenshot(&dialog, u"TFbThiNameDlg"_s);
    grid->setCurrentCell(0, 0);
    // Deleting row 0 removes 010101. Unlike the division editor, this one leaves the remaining
    // order numbers at 2 and 3.
    click(&dialog, u"btnDelete"_s);
    QStringList stored;
    for (const CatalogEntry &entry : DivisionCatalog(db).entries(CatalogLevel::SubItem))
        stored << entry.code + u' ' + entry.name + u' ' + QString::number(entry.order);
    EXPECT_EQ(stored, (QStringList{u"010102 土方回填 2"_s, u"010103 场地平整 3"_s}));
    EXPECT_EQ(grid->rowCount(), 2);
}
