// The project window's tree: focus changes that store and load documents, the template switches,
// go to node, the tree commands through their dialogs, and the copy buffer across windows.
#include "gui/ShellFixture.h"

#include "core/shell/TSysSettingConfig.h"
#include "core/store/DbConnection.h"
#include "core/workbook/Cell.h"
#include "core/workbook/Sheet.h"
#include "core/workbook/Workbook.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/store/TreeCopyBuffer.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/table/TRenameDlg.h"
#include "gui/tree/DocumentTreeView.h"
#include "gui/tree/TFindCellDlg.h"
#include "gui/tree/TSelectCellNodeDlg.h"
#include "gui/tree/TShowHideTemplateDlg.h"
#include "gui/workbook/CellGridView.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// A one-sheet document whose cell A1 holds the text.
QByteArray documentWith(const QString &text)
{
    // Builds a one-sheet workbook, saves it as a .cll file in a temporary folder and returns the
    // file's bytes; the bytes are read before the folder is removed at return, and the caller
    // stores them as a node's document stream.
    QTemporaryDir folder;
    Workbook workbook;
    workbook.setCellText(0, 1, 1, text);
    const QString path = folder.filePath(u"doc.cll"_s);
    EXPECT_TRUE(workbook.save(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Reads the stored document stream of node id from the given project file, writes it to a
// temporary .cll, opens it as a workbook and returns A1, so a test can see what was stored rather
// than what is on screen.
QString storedText(const QString &projectWorkingCopy, const QString &id)
{
    DbConnection db;
    EXPECT_TRUE(db.open(projectWorkingCopy, true));
    const QByteArray stream =
        db.scalar(u"select main_FileStream from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {id})
            .toByteArray();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"stored.cll"_s);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stream);
    file.close();
    Workbook workbook;
    EXPECT_TRUE(workbook.open(path));
    return workbook.cell(0, 1, 1).text;
}

// Fixed ids let tests focus and look up nodes directly.
const QString DirId = u"D0000000-0000-0000-0000-000000000001"_s;
const QString TemplateId = u"A0000000-0000-0000-0000-000000000001"_s;
const QString Table1 = u"B0000000-0000-0000-0000-000000000001"_s;
const QString Table2 = u"B0000000-0000-0000-0000-000000000002"_s;
const QString DeepTable = u"B0000000-0000-0000-0000-000000000003"_s;

class DocumentTreeWindowTest : public ShellFixture
{
protected:
    // Builds the sample tree under 用户工程: 001 样板工程 → 001001 directory DirId → 001001001 template
    // TemplateId (A1 "模板") → tables Table1 ("一") and Table2 ("二"), plus a second branch 002 主体结构 →
    // 砌体 → DeepTable ("深"). Then it starts the shell and opens the project.
    TZlInfoEditDlg *openSample()
    {
        QDir().mkpath(dir.filePath(u"用户工程"_s));
        const QString path = dir.filePath(u"用户工程/树.zlpk"_s);
        EXPECT_TRUE(ProjectBuilder::build(
            path, {{u"001"_s, u"样板工程"_s, 0},
                   {u"001001"_s, u"地基与基础检验批"_s, 0, true, DirId},
                   {u"001001001"_s, u"土方开挖检验批"_s, 1, true, TemplateId, documentWith(u"模板"_s)},
                   {u"001001001001"_s, u"表一"_s, 2, true, Table1, documentWith(u"一"_s)},
                   {u"001001001002"_s, u"表二"_s, 2, true, Table2, documentWith(u"二"_s)},
                   {u"002"_s, u"主体结构"_s, 0},
                   {u"002001"_s, u"砌体"_s, 1},
                   {u"002001001"_s, u"深处的表"_s, 2, true, DeepTable, documentWith(u"深"_s)}}));
        TmainDlg &w = start();
        TZlInfoEditDlg *window = w.openProject(path);
        EXPECT_NE(window, nullptr);
        settle();
        return window;
    }

    // A1 of sheet 0 in the workbook the editor currently shows.
    static QString shownText(TZlInfoEditDlg *window)
    {
        return window->editor()->workbook()->cell(0, 1, 1).text;
    }
};

// A directory shows the placeholder, while a table loads editable and unmodified. Editing Table1
// and then focusing Table2 stores the edit into the working copy and marks the window modified.
// The sequence number follows the table's place under its template: Table2 is 2 and Table1 is 1.
TEST_F(DocumentTreeWindowTest, FocusChangeStoresTheEditedTableAndLoadsTheNext)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    DocumentTreeView *tree = window->tree();

    tree->focusNode(DirId);
    EXPECT_TRUE(window->isPlaceholderShown());

    tree->focusNode(Table1);
    EXPECT_FALSE(window->isPlaceholderShown());
    EXPECT_EQ(shownText(window), u"一"_s);
    EXPECT_FALSE(window->editor()->workbook()->isReadOnly());
    EXPECT_FALSE(window->isModified());

    window->editor()->workbook()->setCellText(0, 1, 1, u"改过"_s);
    tree->focusNode(Table2);
    EXPECT_EQ(shownText(window), u"二"_s);
    EXPECT_TRUE(window->isModified());
    // The edit is read from the working copy, not from the project file, which is only written by
    // save.
    EXPECT_EQ(storedText(window->session().workingCopyPath(), Table1), u"改过"_s);
    EXPECT_EQ(window->document().sequenceNumber(), 2);

    // The stored edit comes back when the table is shown again.
    tree->focusNode(Table1);
    EXPECT_EQ(shownText(window), u"改过"_s);
    EXPECT_EQ(window->document().sequenceNumber(), 1);
}

// Saving while Table1 is still focused stores its on-screen edit into the project file first.
TEST_F(DocumentTreeWindowTest, SavingStoresTheTableOnScreenFirst)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    window->tree()->focusNode(Table1);
    window->editor()->workbook()->setCellText(0, 1, 1, u"未离开就保存"_s);
    ASSERT_TRUE(window->save());
    EXPECT_EQ(storedText(window->projectPath(), Table1), u"未离开就保存"_s);
}

// A template loads read-only and typing into it explains how tables are made. act_EdtTemp toggles
// editing on and then off. act_ConModal turns editing on and shows the auto-load action, and after
// updateStates also act_EditNodeType.
TEST_F(DocumentTreeWindowTest, TemplatesAreReadOnlyUntilATemplateSwitchIsOn)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    Workbook *workbook = window->editor()->workbook();
    window->tree()->focusNode(TemplateId);
    EXPECT_EQ(shownText(window), u"模板"_s);
    EXPECT_TRUE(workbook->isReadOnly());
    EXPECT_FALSE(window->editor()->mayUserEdit());

    // Typing into it explains how tables are made instead.
    window->editor()->grid()->setFocus();
    QTest::keyClick(window->editor()->grid(), Qt::Key_A);
    EXPECT_TRUE(prompter.all().contains(u"不允许编辑模版，请双击左边表格树目录内的表格名称新建表格"_s))
        << prompter.all().join(u" | "_s).toStdString();

    window->treeCommands()->action(u"act_EdtTemp"_s)->trigger();
    EXPECT_FALSE(workbook->isReadOnly());
    window->treeCommands()->action(u"act_EdtTemp"_s)->trigger();
    EXPECT_TRUE(workbook->isReadOnly());

    window->treeCommands()->action(u"act_ConModal"_s)->trigger();
    EXPECT_FALSE(workbook->isReadOnly());
    EXPECT_TRUE(window->editor()->autoLoadAction()->isVisible());
    window->treeCommands()->updateStates();
    EXPECT_TRUE(window->treeCommands()->action(u"act_EditNodeType"_s)->isVisible());

    // A table stays editable whatever the switches say.
    window->tree()->focusNode(Table1);
    // Triggering the switch again with a table shown leaves the table editable.
    window->treeCommands()->action(u"act_ConModal"_s)->trigger();
    EXPECT_FALSE(workbook->isReadOnly());
}

// Refill from the ribbon replaces the shown table with its template's content ("模板"), and moving
// the focus then stores the refilled table.
TEST_F(DocumentTreeWindowTest, RefillFromTheRibbonReplacesTheShownTableWithItsTemplate)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    window->tree()->focusNode(Table1);
    window->editor()->workbook()->setCellText(0, 1, 1, u"将被覆盖"_s);
    // Idle processing lets the ribbon recompute its action states before the enabled check.
    idle();
    ASSERT_TRUE(main->action(u"actProject_ClearCell"_s)->isEnabled());
    main->action(u"actProject_ClearCell"_s)->trigger();
    EXPECT_EQ(shownText(window), u"模板"_s);
    window->tree()->focusNode(Table2);
    EXPECT_EQ(storedText(window->session().workingCopyPath(), Table1), u"模板"_s);
}

TEST_F(DocumentTreeWindowTest, GoToNodeOpensThePathAndFocusesTheNode)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    DocumentTreeView *tree = window->tree();
    // Expanding everything first lets the test prove that going to a node collapses the branches
    // off its path, such as DirId.
    tree->view()->expandAll();
    window->goToNode(DeepTable);
    EXPECT_EQ(tree->currentNodeId(), DeepTable);
    EXPECT_EQ(shownText(window), u"深"_s);
    const QModelIndex target = tree->item(DeepTable)->index();
    for (QModelIndex up = target.parent(); up.isValid(); up = up.parent())
        EXPECT_TRUE(tree->view()->isExpanded(up)) << up.data().toString().toStdString();
    // Everything off the path was collapsed.
    EXPECT_FALSE(tree->view()->isExpanded(tree->item(DirId)->index()));

    // The find window lists matches and sends a double-clicked one to the window.
    TFindCellDlg::setNavigatorProvider([window]() -> NodeNavigator * { return window; });
    TFindCellDlg *find = TFindCellDlg::showWindow(window, u"表"_s);
    // "表" matches 表一, 表二 and 深处的表. Column 0 holds the order number and column 1 the name, so
    // result 1 opens Table2.
    ASSERT_EQ(find->results()->topLevelItemCount(), 3);
    EXPECT_EQ(find->results()->topLevelItem(0)->text(0), u"1"_s);
    EXPECT_EQ(find->results()->topLevelItem(0)->text(1), u"表一"_s);
    find->openResult(1);
    EXPECT_EQ(tree->currentNodeId(), Table2);
    find->close();
    TFindCellDlg::setNavigatorProvider({});
}

// With the directory focused, act_NewNode asks for a name through the rename dialog. The name
// keeps its quote character and becomes DirId's next child, code 001001002 after the template's
// 001001001. DirId stays expanded, its other children close, and the placeholder shows because the
// new node is a directory.
TEST_F(DocumentTreeWindowTest, NewDirectoryRenameAndDeleteThroughTheMenuCommands)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    DocumentTreeView *tree = window->tree();
    TreeCommandHandler *commands = window->treeCommands();

    tree->focusNode(DirId);
    tree->view()->expand(tree->item(TemplateId)->index());
    watchdog.expect([](QWidget *dialog) {
        auto *rename = qobject_cast<TRenameDlg *>(dialog);
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(rename->headerTitle(), u"请输入要新增的资料分类名称："_s);
        rename->nameEdit()->setText(u"新\"目录"_s);
        rename->accept();
    });
    commands->action(u"act_NewNode"_s)->trigger();
    const QString added = tree->currentNodeId();
    ASSERT_NE(added, DirId);
    EXPECT_EQ(tree->currentNodeName(), u"新\"目录"_s);
    EXPECT_EQ(tree->item(added)->parent(), tree->item(DirId));
    EXPECT_EQ(tree->row(added).idxCode, u"001001002"_s);
    EXPECT_TRUE(tree->view()->isExpanded(tree->item(DirId)->index()));
    EXPECT_FALSE(tree->view()->isExpanded(tree->item(TemplateId)->index())) << "the other children close";
    EXPECT_TRUE(window->isPlaceholderShown());

    // A table is renamed by a double click's command; the first node keeps its name.
    tree->focusNode(Table2);
    watchdog.expect([](QWidget *dialog) {
        auto *rename = qobject_cast<TRenameDlg *>(dialog);
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(rename->nameEdit()->text(), u"表二"_s);
        rename->nameEdit()->setText(u"二号"_s);
        rename->accept();
    });
    // A double click on a table renames it. Renaming the first node opens no further dialog, so no
    // expected dialog is left pending.
    commands->nodeDoubleClicked();
    EXPECT_EQ(tree->item(Table2)->text(), u"二号"_s);
    tree->focusFirstNode();
    commands->renameNode();
    EXPECT_EQ(watchdog.pending(), 0);

    // Deleting moves the focus to the next sibling, else the previous one.
    tree->focusNode(Table1);
    // The Yes answer confirms the delete. The node leaves the tree, but its row stays with
    // main_IsShow 0, and the focus moves to the next sibling Table2.
    prompter.push(Answer::Yes);
    commands->action(u"act_DeleteCell"_s)->trigger();
    EXPECT_EQ(tree->item(Table1), nullptr);
    EXPECT_EQ(tree->currentNodeId(), Table2);
    EXPECT_EQ(window->session()
                  .connection()
                  .scalar(u"select main_IsShow from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {Table1})
                  .toInt(),
              0);
    // At least the two rename dialogs were seen.
    EXPECT_TRUE(watchdog.seen().size() >= 2);
}

// Double-clicking a template opens the name dialog; each non-blank line becomes a table.
// "一层\n\n二层" adds two tables after Table1 and Table2, giving 4 children, and the template's first
// child is focused.
TEST_F(DocumentTreeWindowTest, BatchCreationMakesTablesUnderTheTemplateAndShowsTheFirst)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    DocumentTreeView *tree = window->tree();
    tree->focusNode(TemplateId);
    watchdog.expect([](QWidget *dialog) {
        auto *names = qobject_cast<TSelectCellNodeDlg *>(dialog);
        ASSERT_NE(names, nullptr);
        // The parent's name holds "检验批", so locations are asked for.
        EXPECT_EQ(names->headerTitle(), u"请输入验收部位，输入多个验收部位请回车换行，最多支持15行"_s);
        names->textBox()->setPlainText(u"一层\n\n二层"_s);
        names->accept();
    });
    window->treeCommands()->nodeDoubleClicked();
    QStandardItem *node = tree->item(TemplateId);
    ASSERT_EQ(node->rowCount(), 4);
    EXPECT_EQ(node->child(2)->text(), u"一层"_s);
    EXPECT_EQ(node->child(3)->text(), u"二层"_s);
    EXPECT_EQ(tree->currentNodeId(), node->child(0)->data(DocumentTreeView::IdRole).toString());
}

// Deleting the template only hides it. act_AddSelfTemplate lists hidden and visible rows with two
// top-level items (001 and 002). A visible row stays ticked when clicked, the hidden one becomes
// ticked, and accepting shows it again under DirId.
TEST_F(DocumentTreeWindowTest, AddTemplatesShowsTickedHiddenNodesAgain)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    DocumentTreeView *tree = window->tree();
    tree->focusNode(TemplateId);
    prompter.push(Answer::Yes);
    window->treeCommands()->action(u"act_DeleteCell"_s)->trigger();
    ASSERT_EQ(tree->item(TemplateId), nullptr);

    watchdog.expect([](QWidget *dialog) {
        auto *visibility = qobject_cast<TShowHideTemplateDlg *>(dialog);
        ASSERT_NE(visibility, nullptr);
        const QList<NodeRow> &rows = visibility->data().rows;
        int hidden = -1, shown = -1;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).id == TemplateId)
                hidden = i;
            if (rows.at(i).id == DirId)
                shown = i;
        }
        ASSERT_GE(hidden, 0);
        ASSERT_GE(shown, 0);
        EXPECT_EQ(visibility->tree()->topLevelItemCount(), 2);
        // Visible nodes cannot be unticked; the hidden template can be ticked.
        visibility->clickRow(shown);
        EXPECT_TRUE(visibility->data().ticks.isTicked(shown));
        EXPECT_FALSE(visibility->data().ticks.isTicked(hidden));
        visibility->clickRow(hidden);
        EXPECT_TRUE(visibility->data().ticks.isTicked(hidden));
        visibility->accept();
    });
    window->treeCommands()->action(u"act_AddSelfTemplate"_s)->trigger();
    EXPECT_EQ(watchdog.pending(), 0);
    ASSERT_NE(tree->item(TemplateId), nullptr);
    EXPECT_EQ(tree->item(TemplateId)->parent(), tree->item(DirId));
}

TEST_F(DocumentTreeWindowTest, NameListKeepsFifteenLines)
{
    // In the table-names mode, only the first 15 lines count. Twenty lines give "1".."15", and
    // appending a 16th line still yields 15, ending with "15".
    TSelectCellNodeDlg dialog(TSelectCellNodeDlg::TableNames, dir.filePath(u"Setting.ini"_s));
    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << QString::number(i);
    dialog.textBox()->setPlainText(twenty.join(u'\n'));
    EXPECT_EQ(dialog.lines(), twenty.mid(0, 15));
    dialog.textBox()->appendPlainText(u"16"_s);
    EXPECT_EQ(dialog.lines().size(), 15);
    EXPECT_EQ(dialog.lines().last(), u"15"_s);
}

// The copy buffer is shared by all windows, but pasting copied nodes into another project's window
// adds no row and informs once. Pasting onto the template in its own window adds the copy right
// after it and focuses the copy. Closing that window empties the buffer.
TEST_F(DocumentTreeWindowTest, CopiedTemplatesPasteOnlyIntoTheirOwnWindow)
{
    TZlInfoEditDlg *window = openSample();
    ASSERT_NE(window, nullptr);
    const QString other = makeProject(u"另一个.zlpk"_s);
    TZlInfoEditDlg *second = main->openProject(other);
    ASSERT_NE(second, nullptr);
    settle();

    window->tree()->focusNode(TemplateId);
    window->treeCommands()->copyNodes();
    window->treeCommands()->updateStates();
    EXPECT_TRUE(window->treeCommands()->action(u"act_PastCell"_s)->isEnabled());

    second->tree()->focusFirstNode();
    // Counts every row of the project's node table, hidden rows included.
    const auto nodeCount = [](TZlInfoEditDlg *w) {
        return w->session().connection().scalar(u"select count(*) from zl_ManagerInfo"_s).toInt();
    };
    const int before = nodeCount(second);
    second->treeCommands()->pasteNodes();
    EXPECT_EQ(nodeCount(second), before);
    EXPECT_EQ(prompter.informed().size(), 1);

    // Pasting onto the template puts the copy beside it.
    window->treeCommands()->pasteNodes();
    QStandardItem *directory = window->tree()->item(DirId);
    ASSERT_EQ(directory->rowCount(), 2);
    EXPECT_EQ(directory->child(1)->text(), u"土方开挖检验批"_s);
    EXPECT_EQ(window->tree()->currentNodeId(),
              directory->child(1)->data(DocumentTreeView::IdRole).toString());

    // Closing the window empties the buffer.
    window->closeForExit();
    settle();
    EXPECT_TRUE(TreeCopyBuffer::instance().isEmpty());
}

TEST_F(DocumentTreeWindowTest, ConcreteTableOfTheBundledTemplateIsMadeFilledAndEvaluated)
{
    // Uses the bundled civil template from the program folder, copied under 用户工程 like a user
    // project.
    const QString path = dir.filePath(u"用户工程/混凝土.zlpk"_s);
    QDir().mkpath(dir.filePath(u"用户工程"_s));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(TESSEL_PROGRAM_DIR) + u"/模板/土建/建筑工程质量验收资料.zlpk"_s, path));
    TmainDlg &w = start();
    TZlInfoEditDlg *window = w.openProject(path);
    ASSERT_NE(window, nullptr);
    settle();
    DocumentTreeView *tree = window->tree();
    // Searches the whole tree for a name starting with 混凝土试块强度, stopping at the first hit.
    const QModelIndexList found =
        tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, u"混凝土试块强度"_s, 1,
                             Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    const QString templateId = found.first().data(DocumentTreeView::IdRole).toString();
    tree->goToNode(templateId);
    watchdog.expect([](QWidget *dialog) {
        auto *names = qobject_cast<TSelectCellNodeDlg *>(dialog);
        ASSERT_NE(names, nullptr);
        names->textBox()->setPlainText(u"一号楼基础"_s);
        names->accept();
    });
    window->treeCommands()->nodeDoubleClicked();
    ASSERT_EQ(tree->currentNodeName(), u"一号楼基础"_s);
    const QString tableId = tree->currentNodeId();

    // The user types the class and twelve results below the column markers.
    Workbook *book = window->editor()->workbook();
    EXPECT_FALSE(book->isReadOnly());
    const Sheet &sheet = book->sheet(0);
    // {0, 0} stands for not found. The scan below starts at column 1, so a found cell always has
    // col > 0.
    CellPos level{0, 0}, verdict{0, 0};
    QList<CellPos> valueCells;
    for (const CellPos pos : sheet.usedCells()) {
        const QString note = sheet.cell(pos.col, pos.row).note;
        if (note == u"[Level]"_s)
            level = pos;
        else if (note == u"[PDResult]"_s)
            verdict = pos;
    }
    // Below each cell noted [Data], the editable cells down to the first read-only cell, or the
    // sheet's end, take the results.
    for (int col = 1; col < sheet.colCount(); ++col)
        for (int row = 1; row < sheet.rowCount(); ++row)
            if (sheet.cell(col, row).note == u"[Data]"_s)
                for (int r = row + 1; r < sheet.rowCount() && !sheet.cell(col, r).isReadOnly(); ++r)
                    valueCells << CellPos{col, r};
    ASSERT_GT(level.col, 0);
    ASSERT_GT(verdict.col, 0);
    // Twelve strength results, typed after the class C30; at least twelve value cells must exist.
    const QList<double> values = {38.5, 36.2, 41.0, 35.4, 39.8, 37.6, 34.1, 40.2, 36.9, 38.8, 33.5, 39.1};
    ASSERT_GE(valueCells.size(), values.size());
    book->setCellText(0, level.col, level.row, u"C30"_s);
    for (int i = 0; i < values.size(); ++i)
        book->setCellText(0, valueCells.at(i).col, valueCells.at(i).row, Cell::numberText(values.at(i)));

    // Idle processing lets the ribbon enable actHutCal for the filled table before it is checked.
    idle();
    ASSERT_TRUE(w.action(u"actHutCal"_s)->isEnabled());
    w.action(u"actHutCal"_s)->trigger();
    EXPECT_EQ(book->cell(0, verdict.col, verdict.row).text, u"合格"_s);

    // The verdict is kept when the user moves on.
    tree->goToNode(templateId);
    tree->goToNode(tableId);
    EXPECT_EQ(window->editor()->workbook()->cell(0, verdict.col, verdict.row).text, u"合格"_s);
}

} // namespace
