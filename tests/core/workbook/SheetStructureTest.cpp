/*
 * Checks how Workbook's structural edits carry a sheet's contents along. Inserting and deleting
 * rows and columns, and shrinking the grid, must move, clip or drop notes, cell pictures, merges,
 * floating images and custom row and column sizes together. Each case starts from the same fixture
 * on sheet 0 and applies one edit that must succeed. Cells are then found by their notes, because
 * their positions change. A last test checks the largest grid: filling it stores no cells, growing
 * past it fails, and deleting rows shifts the last cell up.
 */
#include "WorkbookFixtures.h"
#include "support/QtPrinters.h"

#include "core/workbook/Workbook.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

// Returns the first stored cell whose note matches; the notes act as markers that travel with
// their cells.
std::optional<CellPos> cellWithNote(const Sheet &sheet, const QString &note)
{
    for (const CellPos &pos : sheet.usedCells())
        if (sheet.cell(pos.col, pos.row).note == note)
            return pos;
    return std::nullopt;
}

// Sheet 0 (10 x 20 cells): a note at B3, a picture with a note at D8, the merge B5:C7, a floating
// image anchored at C6, row 6 40 px high, column C 100 px wide.
Workbook *makeFixture(Workbook *wb)
{
    wb->addImage(test::pngBytes());
    wb->setCellText(0, 2, 3, u"a"_s);
    wb->setCellNote(0, 2, 3, u"n3"_s);
    wb->setCellImage(0, 4, 8, {0, CellImage::Fit, CellImage::Center, CellImage::Center});
    wb->setCellNote(0, 4, 8, u"img"_s);
    wb->mergeCells(0, CellRange(2, 5, 3, 7));
    // Anchored at C6 (column 3, row 6), inside the merge, with offset 4,4 and size 20 x 20; it
    // uses image 0, like the cell picture.
    wb->addFloatingImage(0, {u"f"_s, 0, 3, 6, 4, 4, 20, 20});
    wb->setRowHeight(0, 6, 6, 40);
    wb->setColumnWidth(0, 3, 3, 100);
    wb->resetHistory();
    return wb;
}

} // namespace

TEST(SheetStructure, CellsMergesPicturesAndNotesMoveWithTheirLines)
{
    struct Case
    {
        const char *name;
        std::function<bool(Workbook &)> apply;
        std::optional<CellPos> note;    // where "n3" went
        CellPos picture;                // where the cell picture (and its note) went
        std::optional<CellRange> merge; // the merge that came from B5:C7
        CellPos floating;
        int rowCount;
        int colCount;
        int tallRow; // the row that is 40 px high, 0 when gone
        int wideCol; // the column that is 100 px wide, 0 when gone
    };
    // Worked example for inserting 2 rows at row 5: everything from row 5 down moves by 2. The
    // merge B5:C7 becomes B7:C9, the picture at D8 goes to D10, the anchor C6 goes to C8, the tall
    // row 6 becomes row 8, and 21 rows become 23, while B3 stays put. A floating anchor inside
    // deleted rows keeps the row index where the deletion began, whereas notes and custom sizes in
    // deleted lines are lost.
    const Case cases[] = {
        {"insert 2 rows before the merge",
         [](Workbook &w) { return w.insertRows(0, 5, 2); },
         CellPos{2, 3},
         {4, 10},
         CellRange(2, 7, 3, 9),
         {3, 8},
         23,
         11,
         8,
         3},
        {"insert a row inside the merge",
         [](Workbook &w) { return w.insertRows(0, 6, 1); },
         CellPos{2, 3},
         {4, 9},
         CellRange(2, 5, 3, 8),
         {3, 7},
         22,
         11,
         7,
         3},
        {"delete a row above",
         [](Workbook &w) { return w.deleteRows(0, 3, 1); },
         std::nullopt,
         {4, 7},
         CellRange(2, 4, 3, 6),
         {3, 5},
         20,
         11,
         5,
         3},
        {"delete rows inside the merge",
         [](Workbook &w) { return w.deleteRows(0, 6, 2); },
         CellPos{2, 3},
         {4, 6},
         CellRange(2, 5, 3, 5),
         {3, 6},
         19,
         11,
         0,
         3},
        {"delete the merge's rows but one column",
         [](Workbook &w) { return w.deleteColumns(0, 3, 1); },
         CellPos{2, 3},
         {3, 8},
         CellRange(2, 5, 2, 7),
         {3, 6},
         21,
         10,
         6,
         0},
        {"delete every merged row",
         [](Workbook &w) { return w.deleteRows(0, 5, 3); },
         CellPos{2, 3},
         {4, 5},
         std::nullopt,
         {3, 5},
         18,
         11,
         0,
         3},
        {"insert a column inside the merge",
         [](Workbook &w) { return w.insertColumns(0, 3, 1); },
         CellPos{2, 3},
         {5, 8},
         CellRange(2, 5, 4, 7),
         {4, 6},
         21,
         12,
         6,
         4},
        {"delete the first merged column",
         [](Workbook &w) { return w.deleteColumns(0, 2, 1); },
         std::nullopt,
         {3, 8},
         CellRange(2, 5, 2, 7),
         {2, 6},
         21,
         10,
         6,
         2},
        {"append rows after the last",
         [](Workbook &w) { return w.insertRows(0, 21, 3); },
         CellPos{2, 3},
         {4, 8},
         CellRange(2, 5, 3, 7),
         {3, 6},
         24,
         11,
         6,
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workbook wb;
        makeFixture(&wb);
        ASSERT_TRUE(c.apply(wb));
        const Sheet &s = wb.sheet(0);
        EXPECT_EQ(cellWithNote(s, u"n3"_s), c.note);
        EXPECT_EQ(cellWithNote(s, u"img"_s), c.picture);
        EXPECT_EQ(s.cell(c.picture.col, c.picture.row).image.index, 0);
        if (c.merge) {
            ASSERT_EQ(s.merges().size(), 1);
            EXPECT_EQ(s.merges().first(), *c.merge);
        } else {
            EXPECT_TRUE(s.merges().isEmpty());
        }
        ASSERT_EQ(s.floatingImages().size(), 1);
        EXPECT_EQ((CellPos{s.floatingImages()[0].col, s.floatingImages()[0].row}), c.floating);
        EXPECT_EQ(s.rowCount(), c.rowCount);
        EXPECT_EQ(s.colCount(), c.colCount);
        // The keys are the rows and columns with custom sizes, so an empty list means the tall row
        // or the wide column was deleted.
        EXPECT_EQ(s.customRowHeights().keys(), c.tallRow ? QList<int>{c.tallRow} : QList<int>{});
        EXPECT_EQ(s.customColumnWidths().keys(), c.wideCol ? QList<int>{c.wideCol} : QList<int>{});
    }
}

TEST(SheetStructure, ShrinkingTheGridDropsWhatNoLongerFits)
{
    Workbook wb;
    makeFixture(&wb);
    wb.setSelection(0, CellRange(1, 1, 10, 20));
    // A count of 7 keeps rows 1..6: the picture at row 8 is dropped, the merge is cut to rows 5..6
    // and the selection is cut to row 6.
    ASSERT_TRUE(wb.setRowCount(0, 7)); // rows 1..6 remain
    const Sheet &s = wb.sheet(0);
    EXPECT_FALSE(cellWithNote(s, u"img"_s).has_value());
    EXPECT_EQ(s.merges(), QList<CellRange>{CellRange(2, 5, 3, 6)});
    EXPECT_EQ(s.selection(), CellRange(1, 1, 10, 6));
    // Cutting the merge down to one column still keeps it as a merge, and the floating image
    // anchored in column 3 moves to column 2.
    ASSERT_TRUE(wb.setColCount(0, 3)); // columns A, B remain: the merge becomes one column
    EXPECT_EQ(s.merges(), QList<CellRange>{CellRange(2, 5, 2, 6)});
    EXPECT_EQ(s.floatingImages()[0].col, 2);
}

TEST(SheetStructure, LimitsAndEmptyLargeSheets)
{
    Workbook wb;
    ASSERT_TRUE(wb.setRowCount(0, Sheet::MaxRowCount));
    ASSERT_TRUE(wb.setColCount(0, Sheet::MaxColumnCount));
    EXPECT_EQ(wb.sheet(0).storedCellCount(), 0);
    // The test expects column 256, row 65535 to be the last cell that can hold text, and expects
    // insertion to fail once the grid is full.
    EXPECT_TRUE(wb.setCellText(0, 256, 65535, u"last"_s));
    EXPECT_FALSE(wb.setCellText(0, 257, 1, u"beyond"_s));
    EXPECT_FALSE(wb.insertRows(0, 1, 1));
    EXPECT_FALSE(wb.insertColumns(0, 1, 1));
    // Deleting rows 1..65534 leaves a row count of 2, and the text from row 65535 shifts to row 1.
    EXPECT_TRUE(wb.deleteRows(0, 1, 65534));
    EXPECT_EQ(wb.rowCount(0), 2);
    EXPECT_EQ(wb.cell(0, 256, 1).text, u"last"_s);
}
