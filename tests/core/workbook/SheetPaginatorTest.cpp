#include "core/workbook/SheetPaginator.h"
#include "core/workbook/SheetGeometry.h"
#include "core/workbook/WorkbookData.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace tessel {
inline void PrintTo(const CellRange &r, std::ostream *out)
{
    *out << "(" << r.col1 << "," << r.row1 << ")-(" << r.col2 << "," << r.row2 << ")";
}
} // namespace tessel

namespace {

// 20 columns of 80 px and 60 rows of 30 px (1600 x 1800 px), text in the last cell.
Sheet form(const PrintSettings &settings = {})
{
    Sheet sheet(u"表"_s, 21, 61);
    for (int col = 1; col <= 20; ++col)
        sheet.setColumnWidth(col, 80);
    for (int row = 1; row <= 60; ++row)
        sheet.setRowHeight(row, 30);
    Cell last;
    last.text = u"止"_s;
    sheet.setCell(20, 60, last);
    sheet.setPrintSettings(settings);
    return sheet;
}

PrintSettings settings(int orientation, double scale)
{
    PrintSettings s;
    s.orientation = orientation;
    s.scale = scale;
    return s;
}

} // namespace

TEST(SheetPaginator, defaultA4LeavesRoomInsideTheMargins)
{
    // A4 is 210 x 297 mm; margins 15 / 20 / 15 / 20 mm leave 180 x 257 mm.
    const QSizeF room = SheetPaginator::contentSize(PrintSettings());
    EXPECT_NEAR(room.width(), 180 / 25.4 * 96, 0.5);
    EXPECT_NEAR(room.height(), 257 / 25.4 * 96, 0.5);
}

TEST(SheetPaginator, splitsByOrientationAndScale)
{
    struct Case
    {
        const char *name;
        PrintSettings settings;
        int columnPages;
        int rowPages;
        int firstPageColumns;
        int firstPageRows;
    };
    const Case cases[] = {
        // 680 x 971 px per page: 8 columns, 32 rows.
        {"portrait 1.0", settings(PrintSettings::Portrait, 1.0), 3, 2, 8, 32},
        // 1009 x 642 px: 12 columns, 21 rows.
        {"landscape 1.0", settings(PrintSettings::Landscape, 1.0), 2, 3, 12, 21},
        // Half size: twice the room.
        {"portrait 0.5", settings(PrintSettings::Portrait, 0.5), 2, 1, 17, 60},
        // 5 is clamped to 2: 340 x 485 px.
        {"portrait 5 -> 2", settings(PrintSettings::Portrait, 5), 5, 4, 4, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Sheet sheet = form(c.settings);
        const QList<CellRange> pages = SheetPaginator::pages(sheet, SheetGeometry(sheet));
        ASSERT_EQ(pages.size(), c.columnPages * c.rowPages);
        EXPECT_EQ(pages.first(), CellRange(1, 1, c.firstPageColumns, c.firstPageRows));
        // Down first, then across; together the pages cover the form exactly once.
        if (c.rowPages > 1)
            EXPECT_EQ(pages[1].col1, 1);
        EXPECT_EQ(pages[c.rowPages].col1, c.firstPageColumns + 1);
        int cells = 0;
        for (const CellRange &page : pages)
            cells += page.columnCount() * page.rowCount();
        EXPECT_EQ(cells, 20 * 60);
        EXPECT_EQ(pages.last().col2, 20);
        EXPECT_EQ(pages.last().row2, 60);
    }
}

TEST(SheetPaginator, cutsBeforeAMergedRangeRatherThanThroughIt)
{
    Sheet sheet = form();
    // The natural cut falls after row 32, inside rows 31..34.
    ASSERT_TRUE(sheet.merge(CellRange(1, 31, 2, 34)));
    const QList<CellRange> pages = SheetPaginator::pages(sheet, SheetGeometry(sheet));
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(pages[0].row2, 30);
    EXPECT_EQ(pages[1].row1, 31);

    // A merge taller than a page cannot be kept whole: the page is filled instead.
    Sheet tall = form();
    ASSERT_TRUE(tall.merge(CellRange(1, 1, 1, 40)));
    const QList<CellRange> tallPages = SheetPaginator::pages(tall, SheetGeometry(tall));
    EXPECT_EQ(tallPages[0].row2, 32);
}

TEST(SheetPaginator, printsUpToTheLastThingThatShows)
{
    Sheet sheet(u"表"_s, 11, 101);
    const SheetGeometry emptyGeometry(sheet);
    EXPECT_FALSE(SheetPaginator::printArea(sheet, emptyGeometry).has_value());

    Cell hidden;
    hidden.note = u"date"_s; // a note alone shows nothing
    sheet.setCell(9, 90, hidden);
    EXPECT_TRUE(SheetPaginator::pages(sheet, SheetGeometry(sheet)).isEmpty());

    Cell text;
    text.text = u"施工单位"_s;
    sheet.setCell(2, 10, text);
    Cell bordered;
    bordered.format.border(BorderSide::Bottom) = {1, -1};
    sheet.setCell(4, 3, bordered);
    EXPECT_EQ(SheetPaginator::printArea(sheet, SheetGeometry(sheet)), CellRange(1, 1, 4, 10));

    // A floating picture anchored at (3, 12) reaching 100 px down (rows of 22 px) ends in row 16.
    sheet.addFloatingImage({u"img0"_s, 0, 3, 12, 0, 0, 50, 100});
    EXPECT_EQ(SheetPaginator::printArea(sheet, SheetGeometry(sheet)), CellRange(1, 1, 4, 16));
}

TEST(SheetGeometry, findsLinesBySizeAndSkipsHiddenOnes)
{
    Sheet sheet(u"表"_s, 11, Sheet::MaxRowCount);
    sheet.setColumnWidth(1, 50);
    sheet.setColumnWidth(2, 0); // hidden
    sheet.setColumnWidth(3, 30);
    sheet.setRowHeight(40000, 100);
    const SheetGeometry g(sheet);
    struct Case
    {
        int x;
        int column;
    };
    const Case cases[] = {{-5, 1}, {0, 1},   {49, 1},  {50, 3},      {79, 3},
                          {80, 4}, {151, 4}, {152, 5}, {1 << 30, 10}};
    for (const Case &c : cases)
        EXPECT_EQ(g.columnAt(c.x), c.column) << c.x;
    EXPECT_EQ(g.columnX(4), 80);
    EXPECT_EQ(g.columnWidth(2), 0);
    EXPECT_EQ(g.totalWidth(), 80 + 7 * Sheet::DefaultColumnWidth);

    const int h = Sheet::DefaultRowHeight;
    EXPECT_EQ(g.rowY(40000), 39999 * h);
    EXPECT_EQ(g.rowY(40001), 39999 * h + 100);
    EXPECT_EQ(g.rowAt(39999 * h + 99), 40000);
    EXPECT_EQ(g.rowAt(39999 * h + 100), 40001);
    EXPECT_EQ(g.rowAt(g.totalHeight() + 1000), Sheet::MaxRowCount - 1);
    EXPECT_EQ(g.rangeAt(QRect(60, 39999 * h + 10, 30, 200)), CellRange(3, 40000, 4, 40005));
}
