/*
 * Tests table and workbook input dialogs built directly, without the main window, and drives their
 * widgets by hand. A Setting.ini helper supplies 31 special symbols and two location names for the
 * naming and special-character dialogs. A click helper emits the symbol grid's itemClicked signal
 * instead of using the mouse. GridFixture attaches an 11-row, 6-column sheet 0 to a CellGridView,
 * and the grid tests check that each dialog's changes land in that workbook. The last test saves
 * fill-in instructions into a project node and reads them back through a second dialog.
 */
#include "core/store/DbConnection.h"
#include "core/workbook/Workbook.h"
#include "gui/table/SymbolPicker.h"
#include "gui/table/TFillCellExplainDlg.h"
#include "gui/table/TInputNumDlg.h"
#include "gui/table/TInsertRowDlg.h"
#include "gui/table/TRenameDlg.h"
#include "gui/table/TRowHeightDlg.h"
#include "gui/table/TSetNoteDlg.h"
#include "gui/table/TSetSizeDlg.h"
#include "gui/table/TSpecialCharDlg.h"
#include "gui/workbook/CellGridView.h"
#include "gui/workbook/CellPropertiesDialog.h"
#include "gui/workbook/FindReplaceDialog.h"
#include "gui/workbook/FormulaDialog.h"
#include "gui/workbook/PrintMarginsDialog.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// 31 symbols: ten circled numbers, ten Roman numerals and eleven math signs. At 15 per row they
// fill three rows, the last holding only one.
const QString Symbols31 = u"①②③④⑤⑥⑦⑧⑨⑩ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ≈≡≠≤≥∞∫∮∝∧∨"_s;

// Writes an INI with CRLF line endings and returns its path. PositionName gives the two locations
// "一层" and "屋面" that the naming dialog lists.
QString settingIni(const TempProgramDir &dir)
{
    return dir.write(
        u"Setting.ini"_s,
        (u"[Special Char]\r\nSpecialString="_s + Symbols31 + u"\r\nPositionName=一层,屋面\r\n"_s).toUtf8());
}

// Makes the page current first, then emits itemClicked directly. The cell must exist; grid->item
// returns null for an empty cell.
void clickSymbol(SymbolPicker *picker, int page, int row, int col)
{
    QTableWidget *grid = picker->page(page);
    picker->tabs()->setCurrentIndex(page);
    emit grid->itemClicked(grid->item(row, col));
}

class GridFixture : public ::testing::Test
{
protected:
    // Rows and columns are sized before the view takes the workbook, so the view starts from an
    // 11×6 sheet 0.
    void SetUp() override
    {
        workbook.setRowCount(0, 11);
        workbook.setColCount(0, 6);
        view.setWorkbook(&workbook);
    }
    Workbook workbook;
    CellGridView view;
};

} // namespace

TEST(InputDialogs, NamingDialogAppendsSymbolsAndLocationsInOrder)
{
    TempProgramDir dir;
    TRenameDlg dialog(u"请输入目录名称"_s, u"基础"_s, settingIni(dir));
    EXPECT_EQ(dialog.windowTitle(), u"命名"_s);
    EXPECT_EQ(dialog.headerTitle(), u"请输入目录名称"_s);
    QTableWidget *special = dialog.symbols()->page(1);
    EXPECT_EQ(dialog.symbols()->tabs()->tabText(1), u"特殊符号"_s);
    // 31 symbols over 15 columns give rows of 15, 15 and 1. Row 2 therefore holds only the 31st
    // symbol, and its column 1 is empty.
    ASSERT_EQ(special->rowCount(), 3) << "31 symbols fill three rows of 15";
    EXPECT_EQ(special->item(2, 0)->text(), u"∨"_s);
    EXPECT_EQ(special->item(2, 1), nullptr);

    // Row 0 column 2 is the third symbol "③", and row 1 column 0 is index 15 of Symbols31. Both
    // are appended after "基础", followed by location 1, "屋面".
    clickSymbol(dialog.symbols(), 1, 0, 2);
    clickSymbol(dialog.symbols(), 1, 1, 0);
    emit dialog.locations()->itemDoubleClicked(dialog.locations()->item(1));
    EXPECT_EQ(dialog.name(), u"基础③⑯屋面"_s.replace(u"⑯"_s, Symbols31.mid(15, 1)));
    EXPECT_EQ(dialog.symbols()->tabs()->tabText(dialog.symbols()->tabs()->count() - 1), u"常用部位"_s);
}

TEST(InputDialogs, SpecialCharacterNoteAndNumberDialogs)
{
    TempProgramDir dir;
    TSpecialCharDlg special(settingIni(dir));
    clickSymbol(special.symbols(), 1, 0, 0);
    clickSymbol(special.symbols(), 1, 0, 4);
    // Each click replaces the pick, so after (0,0) and (0,4) the fifth symbol remains.
    EXPECT_EQ(special.symbol(), u"⑤"_s) << "the last symbol clicked";

    TSetNoteDlg note;
    emit note.markers()->itemDoubleClicked(note.markers()->topLevelItem(0), 0);
    note.nameEdit()->insert(u"  "_s);
    // Double-clicking the first marker inserts "[Level]". The two spaces added afterwards do not
    // appear in the note.
    EXPECT_EQ(note.note(), u"[Level]"_s);
    EXPECT_EQ(note.markers()->topLevelItemCount(), 28);

    TInputNumDlg number;
    EXPECT_EQ(number.value(), u"11"_s);
    number.editor()->setText(u"  "_s);
    // Whitespace-only input yields an empty value rather than the spaces.
    EXPECT_TRUE(number.value().isEmpty());
}

TEST_F(GridFixture, LineSizeSheetSizeAndInsertDialogsApplyToTheGrid)
{
    // The selection spans rows 2 and 3, as the height checks below show; row 4 keeps its height.
    view.selectRange(CellRange(1, 2, 2, 3));
    TRowHeightDlg height(&view);
    height.unitBox()->setCurrentIndex(1); // pixels
    height.valueBox()->setValue(40);
    height.apply();
    EXPECT_EQ(workbook.sheet(0).rowHeight(2), 40);
    EXPECT_EQ(workbook.sheet(0).rowHeight(3), 40);
    EXPECT_NE(workbook.sheet(0).rowHeight(4), 40);

    TSetSizeDlg size(&view);
    // With 11 rows the dialog shows 10. Entering 20 gives 21 rows, and the non-numeric column text
    // ends with 2 columns.
    EXPECT_EQ(size.rowsEdit()->text(), u"10"_s);
    size.rowsEdit()->setText(u"20"_s);
    size.colsEdit()->setText(u"abc"_s);
    // Calls accept directly, so the dialog applies its values without entering exec.
    QMetaObject::invokeMethod(&size, &QDialog::accept);
    EXPECT_EQ(workbook.rowCount(0), 21);
    EXPECT_EQ(workbook.colCount(0), 2);

    TInsertRowDlg insert;
    EXPECT_EQ(insert.placeBox()->currentText(), u"插入行"_s);
    insert.placeBox()->setCurrentIndex(1);
    insert.countBox()->setValue(3);
    EXPECT_EQ(insert.choice().count, 3);
    EXPECT_EQ(insert.choice().place, GridEdits::Place::AfterLast);
}

TEST_F(GridFixture, ComponentDialogsEditTheSelection)
{
    workbook.setCellText(0, 1, 1, u"合格"_s);
    workbook.setCellText(0, 2, 1, u"合格"_s);
    // Marks column 2, row 1 read-only. Of the two "合格" cells, only column 1 is replaced.
    workbook.setInputKind(0, CellRange(2, 1), Cell::InputReadOnly);
    FindReplaceDialog find(&view);
    find.findEdit()->setText(u"合格"_s);
    find.replaceEdit()->setText(u"不合格"_s);
    EXPECT_EQ(find.replaceAll(), 1) << "read-only cells are not replaced";
    EXPECT_EQ(workbook.cell(0, 1, 1).text, u"不合格"_s);
    EXPECT_EQ(workbook.cell(0, 2, 1).text, u"合格"_s);

    workbook.setCellText(0, 1, 2, u"2"_s);
    workbook.setCellText(0, 1, 3, u"5"_s);
    view.setCurrentCell(2, 2);
    // In edit mode the formula goes into the current cell B2, where "=A2*10" with A2 = 2 gives 20.
    // Fill mode then copies it to B3, where A3 = 5 gives 50.
    FormulaDialog formula(&view, FormulaDialog::Mode::Edit);
    formula.editor()->setText(u"=A2*10"_s);
    ASSERT_TRUE(formula.apply());
    EXPECT_EQ(workbook.cell(0, 2, 2).text, u"20"_s);
    FormulaDialog fill(&view, FormulaDialog::Mode::Fill);
    fill.editor()->setText(u"B3:B3"_s);
    ASSERT_TRUE(fill.apply()) << fill.error().toStdString();
    EXPECT_EQ(workbook.cell(0, 2, 3).text, u"50"_s);
    fill.editor()->setText(u"nonsense"_s);
    // Text that is not a range makes apply fail.
    EXPECT_FALSE(fill.apply());

    view.selectRange(CellRange(3, 3, 4, 4));
    CellPropertiesDialog properties(workbook, workbook.cell(0, 3, 3));
    properties.styleBox(CellFormat::Bold)->setChecked(true);
    properties.horizontalBox()->setCurrentIndex(2);
    properties.readOnlyBox()->setChecked(true);
    Cell cell;
    // Applying to a fresh Cell means the checks see only what the dialog sets; alignment index 2
    // maps to AlignHCenter.
    properties.applyTo(cell);
    EXPECT_EQ(cell.format.fontStyle, CellFormat::Bold);
    EXPECT_EQ(cell.format.alignment, CellFormat::AlignHCenter);
    EXPECT_TRUE(cell.isReadOnly());

    PrintMarginsDialog margins(workbook, 0);
    EXPECT_DOUBLE_EQ(margins.marginBox(0)->value(), 15.0);
    margins.marginBox(1)->setValue(25.5);
    ASSERT_TRUE(margins.apply());
    // Margins are stored in tenths: 25.5 becomes 255.
    EXPECT_EQ(workbook.printSettings(0).margins[1], 255);
}

TEST(InputDialogs, FillInInstructionsAreStoredIntoTheNode)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    const QString node = u"EEEEEEEE-0000-0000-0000-000000000001"_s;
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"模板"_s, 1, true, node}}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    {
        TFillCellExplainDlg dialog(db, node);
        EXPECT_EQ(dialog.windowTitle(), u"填表说明"_s);
        dialog.workbook()->setCellText(0, 1, 1, u"按规范填写"_s);
        const int rows = dialog.workbook()->rowCount(0);
        dialog.action(u"添加行"_s)->trigger();
        EXPECT_EQ(dialog.workbook()->rowCount(0), rows + 1);
        dialog.grid()->selectRange(CellRange(1, 2, 3, 3));
        dialog.action(u"横向组合单元格"_s)->trigger();
        // The horizontal merge over the selection is expected to produce two merged areas.
        EXPECT_EQ(dialog.workbook()->sheet(0).merges().size(), 2);
        dialog.action(u"保存"_s)->trigger();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const QByteArray stored =
        db.scalar(u"select main_AttachStream from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {node})
            .toByteArray();
    EXPECT_FALSE(stored.isEmpty());
    // A second dialog over the same node loads the saved text back.
    TFillCellExplainDlg again(db, node);
    EXPECT_EQ(again.workbook()->cell(0, 1, 1).text, u"按规范填写"_s);
}
