/*
 * Drives a shown CellGridView over a one-sheet Workbook with real mouse and key events, then
 * checks the workbook's cells and the view's signals. Each test gets a fresh sheet 0 of 12 columns
 * and 40 rows whose history is reset, so undo reaches only the test's own edits. The view is
 * sized, shown and made active before anything happens, because type() and press() send keys to
 * whatever widget has focus. The helpers address cells as (col, row), and text() reads sheet 0
 * only.
 */
#include "core/workbook/Workbook.h"
#include "gui/workbook/CellGridView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

class CellGridViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        workbook.setColCount(0, 12);
        workbook.setRowCount(0, 40);
        workbook.resetHistory();
        view.resize(800, 600);
        view.setWorkbook(&workbook);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.activateWindow();
        // Activation is awaited because keys go to QApplication::focusWidget(), which needs an
        // active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    // Keys go where a user's keys go: to the focused widget (the in-place editor once it is open).
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // Gives the centre of the cell's rectangle in viewport coordinates, which is where the clicks
    // land.
    QPoint centre(int col, int row) const { return view.cellViewportRect(col, row).center(); }
    void click(int col, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, centre(col, row));
    }
    QString text(int col, int row) const { return workbook.cell(0, col, row).text; }

    Workbook workbook;
    CellGridView view;
};

} // namespace

TEST_F(CellGridViewTest, TypingEditsTheCellAndEnterCommitsAndMovesDown)
{
    // The first two arguments of OnEditFinish are the column and row of the edited cell.
    QSignalSpy finished(&view, &CellGridView::OnEditFinish);
    click(2, 3);
    type(u"C30 ok"_s);
    ASSERT_TRUE(view.isEditing());
    press(Qt::Key_Return);
    EXPECT_FALSE(view.isEditing());
    EXPECT_EQ(text(2, 3), u"C30 ok"_s);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 2);
    EXPECT_EQ(finished.at(0).at(1).toInt(), 3);
    // Enter commits the edit and moves one row down, from (2,3) to (2,4).
    EXPECT_EQ(view.currentCell(), (CellPos{2, 4}));

    // Escape throws an edit away; undo takes the committed one back.
    type(u"x"_s);
    press(Qt::Key_Escape);
    EXPECT_EQ(text(2, 4), QString());
    // The history was reset in SetUp, so this undo takes back exactly the commit at (2,3).
    workbook.undo();
    EXPECT_EQ(text(2, 3), QString());
}

TEST_F(CellGridViewTest, ADoubleClickEditsTheCellUnderTheMouse)
{
    click(2, 3);
    // A double click that arrives without its own press first (as some platforms send it).
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre(5, 7));
    ASSERT_TRUE(view.isEditing());
    EXPECT_EQ(view.currentCell(), (CellPos{5, 7}));
    type(u"ok"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(text(5, 7), u"ok"_s);
    EXPECT_EQ(text(2, 3), QString());
}

TEST_F(CellGridViewTest, ReadOnlyCellsAndWorkbooksRefuseEditing)
{
    workbook.setInputKind(0, CellRange(2, 2), Cell::InputReadOnly);
    click(2, 2);
    type(u"a"_s);
    EXPECT_FALSE(view.isEditing());

    // The table editor may refuse any cell.
    QObject::connect(&view, &CellGridView::OnAllowEditCell, [](int col, int, bool &allow) { allow = col != 3; });
    click(3, 2);
    EXPECT_FALSE(view.editCurrentCell());
    click(4, 2);
    EXPECT_TRUE(view.editCurrentCell());
    view.cancelEdit();

    // A read-only workbook refuses every cell. The "a" typed earlier never reached (2,2) either.
    workbook.setReadOnly(true);
    EXPECT_FALSE(view.editCurrentCell());
    EXPECT_EQ(text(2, 2), QString());
}

TEST_F(CellGridViewTest, CheckBoxCellsToggleOnClick)
{
    workbook.setControlKind(0, CellRange(3, 3), Cell::ControlCheckBox);
    // The third argument of OnCheckCellChanged is the new checked state: true after the first
    // click, false after the second.
    QSignalSpy changed(&view, &CellGridView::OnCheckCellChanged);
    click(3, 3);
    EXPECT_EQ(text(3, 3), u"√"_s);
    // The current cell moves away to (5,5) before (3,3) is clicked a second time.
    click(5, 5);
    click(3, 3);
    EXPECT_EQ(text(3, 3), QString());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(0).at(2).toBool());
    EXPECT_FALSE(changed.at(1).at(2).toBool());
}

TEST_F(CellGridViewTest, SelectionSnapsToMergedRanges)
{
    workbook.mergeCells(0, CellRange(2, 2, 3, 3));
    click(1, 2);
    // Shift-clicking from (1,2) to (2,2) stretches the selection to cover the whole merged block
    // at columns 2–3 and rows 2–3.
    click(2, 2, Qt::ShiftModifier);
    EXPECT_EQ(view.selection(), CellRange(1, 2, 3, 3));

    // Clicking inside a merged range makes its first cell current; arrows step over it.
    click(3, 3);
    EXPECT_EQ(view.currentCell(), (CellPos{2, 2}));
    // Moving right from the block's first cell (2,2) skips column 3, which the block covers, and
    // lands on (4,2).
    press(Qt::Key_Right);
    EXPECT_EQ(view.currentCell(), (CellPos{4, 2}));
    press(Qt::Key_Left);
    EXPECT_EQ(view.currentCell(), (CellPos{2, 2}));
}

TEST_F(CellGridViewTest, CopyAndPasteKeepFormatsInsideAndTakePlainTextFromOutside)
{
    workbook.setCellText(0, 2, 2, u"甲"_s);
    workbook.setFontStyle(0, CellRange(2, 2), 2);
    workbook.setCellText(0, 3, 2, u"乙"_s);
    view.selectRange(CellRange(2, 2, 3, 2));
    // An internal copy keeps the formats. Pasting at (5,6) lays the two cells out side by side in
    // row 6.
    view.copy();
    click(5, 6);
    view.paste();
    EXPECT_EQ(text(5, 6), u"甲"_s);
    EXPECT_EQ(text(6, 6), u"乙"_s);
    EXPECT_EQ(workbook.cell(0, 5, 6).format.fontStyle, CellFormat::Bold) << "the bold style came along";

    // Outside text is split on tabs into columns and on newlines into rows. Pasted at (1,10), the
    // "4" lands at (2,11).
    QApplication::clipboard()->setText(u"1\t2\n3\t4\n"_s);
    click(1, 10);
    view.paste();
    EXPECT_EQ(text(1, 10), u"1"_s);
    EXPECT_EQ(text(2, 11), u"4"_s);
}

TEST_F(CellGridViewTest, DraggingAHeaderLineResizesTheColumn)
{
    QSignalSpy sized(&view, &CellGridView::OnEndSizeCol);
    const QRect b = view.cellViewportRect(2, 1);
    // The drag starts on the line just right of column 2's rectangle, halfway down the header
    // strip. Dragging it 30 pixels widens column 2 by 30 and emits OnEndSizeCol once, for column
    // 2.
    const QPoint line(b.right() + 1, CellGridView::HeaderHeight / 2);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, line);
    QTest::mouseMove(view.viewport(), line + QPoint(30, 0));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, line + QPoint(30, 0));
    ASSERT_EQ(sized.count(), 1);
    EXPECT_EQ(sized.at(0).at(0).toInt(), 2);
    EXPECT_EQ(workbook.sheet(0).columnWidth(2), b.width() + 30);
}

TEST_F(CellGridViewTest, SheetTabsSwitchTheShownSheet)
{
    workbook.insertSheets(1, 1);
    QSignalSpy changed(&view, &CellGridView::OnSheetChanged);
    // Changing the workbook's current sheet moves the view to sheet 1 and emits OnSheetChanged
    // once. The edit that Tab commits then goes to sheet 1 only.
    workbook.setCurrentSheet(1);
    EXPECT_EQ(view.sheet(), 1);
    EXPECT_EQ(changed.count(), 1);
    click(2, 2);
    type(u"7"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(workbook.cell(1, 2, 2).text, u"7"_s);
    EXPECT_EQ(workbook.cell(0, 2, 2).text, QString());
}
