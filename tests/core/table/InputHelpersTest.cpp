/*
 * Tests four input helpers against input each test builds for itself. SymbolPages reads symbol
 * pages and location names from a GBK-encoded settings file. GridEdits inserts rows and columns,
 * sets row heights and column widths, and sets the sheet size of a Workbook. AttachDocument loads
 * and stores a workbook in a node's attachment stream and refuses to overwrite bytes it cannot
 * read. NoteMarkers provides a fixed list of note markers. Each test uses its own TempProgramDir
 * or in-memory Workbook, so no state passes between tests.
 */
#include "core/store/DbConnection.h"
#include "core/table/AttachDocument.h"
#include "core/table/GridEdits.h"
#include "core/table/NoteMarkers.h"
#include "core/table/SymbolPages.h"
#include "core/workbook/Workbook.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

// The 31 symbols are split into rows of 15: 15 + 15 + 1, so the third row holds only the 31st
// symbol.
TEST(SymbolPages, PagesFromAGbkSettingFileFifteenToARow)
{
    TempProgramDir dir;
    // Every symbol here is one UTF-16 unit, so size() counts symbols and the 15/15/1 row split
    // below holds.
    const QString symbols31 = u"①②③④⑤⑥⑦⑧⑨⑩ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ≈≡≠≤≥∞∫∮∝∧∨"_s;
    ASSERT_EQ(symbols31.size(), 31);
    QStringEncoder gbk("GBK");
    // The whole file, with CRLF line ends, is encoded as GBK. PositionName holds an entry with a
    // leading space and an empty entry, which commonLocations must trim and drop.
    const QByteArray ini = gbk.encode(u"[Special Char]\r\nSpecialString="_s + symbols31 +
                                      u"\r\nPositionName=一层, 二层,,屋面\r\n"_s);
    const QString path = dir.write(u"Setting.ini"_s, ini);

    const QList<SymbolPages::Page> naming = SymbolPages::load(path, SymbolPages::Dialog::Naming);
    // The Naming dialog always gets seven pages, whether or not the file fills them, and page 1
    // takes its symbols from SpecialString.
    ASSERT_EQ(naming.size(), 7);
    const SymbolPages::Page &special = naming.at(1);
    EXPECT_EQ(special.caption, u"特殊符号"_s);
    const QList<QStringList> rows = special.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).size(), 15);
    EXPECT_EQ(rows.at(1).size(), 15);
    EXPECT_EQ(rows.at(2), QStringList{u"∨"_s});
    EXPECT_TRUE(naming.at(0).symbols.isEmpty()) << "a missing key gives an empty page";
    EXPECT_EQ(naming.at(4).caption, u"数字符号"_s);
    // The same page index has a different caption depending on which dialog asks for the pages.
    EXPECT_EQ(SymbolPages::load(path, SymbolPages::Dialog::SpecialCharacter).at(4).caption, u"数学符号"_s);
    EXPECT_EQ(SymbolPages::commonLocations(path), (QStringList{u"一层"_s, u"二层"_s, u"屋面"_s}));

    // No file: empty pages, still all of them.
    const QList<SymbolPages::Page> none =
        SymbolPages::load(dir.filePath(u"missing.ini"_s), SymbolPages::Dialog::Naming);
    EXPECT_EQ(none.size(), 7);
    EXPECT_TRUE(none.at(1).symbols.isEmpty());
}

// The row and column counts include index 0, so a count of 11 means rows 1 to 10 are usable.
TEST(GridEdits, InsertPlacesSizesAndSheetSize)
{
    Workbook workbook;
    workbook.setRowCount(0, 11); // rows 1..10
    workbook.setColCount(0, 6);  // columns 1..5
    workbook.setCellText(0, 1, 10, u"last"_s);
    workbook.setCellText(0, 1, 2, u"second"_s);

    // Three rows after the last: 11 + 3 = 14. The current row, 2, is only used by AtCurrent.
    ASSERT_TRUE(GridEdits::insertRows(workbook, 0, 2, 3, GridEdits::Place::AfterLast));
    EXPECT_EQ(workbook.rowCount(0), 14);
    EXPECT_EQ(workbook.cell(0, 1, 10).text, u"last"_s) << "rows after the last leave the current row alone";
    // One row at row 2 pushes "second" down to row 3 and brings the count to 15.
    ASSERT_TRUE(GridEdits::insertRows(workbook, 0, 2, 1, GridEdits::Place::AtCurrent));
    EXPECT_EQ(workbook.cell(0, 1, 3).text, u"second"_s);
    ASSERT_TRUE(GridEdits::insertColumns(workbook, 0, 3, 2, GridEdits::Place::AfterLast));
    EXPECT_EQ(workbook.colCount(0), 8);
    // A count of zero is refused and returns false.
    EXPECT_FALSE(GridEdits::insertRows(workbook, 0, 1, 0, GridEdits::Place::AtCurrent));

    // 10 mm / 25.4 mm per inch * 96 px ≈ 37.8, stored as 38 px for rows 1 to 2.
    ASSERT_TRUE(GridEdits::setRowHeights(workbook, 0, 1, 2, 10, GridEdits::Unit::Millimetres));
    EXPECT_EQ(workbook.sheet(0).rowHeight(2), 38); // 10 mm at 96 dpi
    ASSERT_TRUE(GridEdits::setColumnWidths(workbook, 0, 3, 3, 55, GridEdits::Unit::Pixels));
    EXPECT_EQ(workbook.sheet(0).columnWidth(3), 55);
    // 96 px is one inch at 96 dpi, which is 25.4 mm.
    EXPECT_NEAR(GridEdits::pixelsToMillimetres(96), 25.4, 1e-9);

    // 30 rows gives a count of 31, including index 0. A column count of 0 still keeps one usable
    // column, so the count is 2.
    ASSERT_TRUE(GridEdits::setSheetSize(workbook, 0, 30, 0));
    EXPECT_EQ(workbook.rowCount(0), 31);
    EXPECT_EQ(workbook.colCount(0), 2) << "non-numbers (0) still leave one column";
    // One undo restores the 15 rows from before setSheetSize, so the row and column change
    // together form a single undo step.
    workbook.undo();
    EXPECT_EQ(workbook.rowCount(0), 15) << "the sheet size is one undo step";
}

TEST(AttachDocument, InstructionsRoundTripThroughTheNodeAndUnreadableBytesAreKept)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    const QString node = u"DDDDDDDD-0000-0000-0000-000000000001"_s;
    ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"模板"_s, 1, true, node}}));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    {
        // The first AttachDocument is scoped so it is gone before the second one reads, and the
        // round trip has to go through the database.
        AttachDocument attach(db, node);
        Workbook workbook;
        ASSERT_TRUE(attach.load(workbook));
        EXPECT_EQ(workbook.sheetCount(), 1) << "an empty stream opens as an empty grid";
        workbook.setCellText(0, 1, 1, u"填表说明：按实测填写"_s);
        ASSERT_TRUE(attach.store(workbook));
    }
    AttachDocument again(db, node);
    Workbook reread;
    ASSERT_TRUE(again.load(reread));
    EXPECT_EQ(reread.cell(0, 1, 1).text, u"填表说明：按实测填写"_s);

    // These bytes are written straight into the column with SQL, bypassing AttachDocument, to
    // produce an unreadable stream.
    const QByteArray garbage("not a workbook at all");
    ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_AttachStream = ? where main_ManagerInfoID = ?"_s,
                           {garbage, node}));
    AttachDocument damaged(db, node);
    Workbook shown;
    QString error;
    EXPECT_FALSE(damaged.load(shown, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(damaged.store(shown)) << "an unreadable stream is never overwritten";
    // After the refused store, the column still holds exactly the bytes written by the SQL update.
    EXPECT_EQ(
        db.scalar(u"select main_AttachStream from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {node})
            .toByteArray(),
        garbage);
}

// The list holds 28 pairs of marker and caption, starting with the "[Level]" entry and ending with
// the "[A9]" entry.
TEST(NoteMarkers, ListStartsWithTheClassAndEndsWithTheCount)
{
    const auto &markers = NoteMarkers::all();
    ASSERT_EQ(markers.size(), 28);
    EXPECT_EQ(markers.first().first, u"[Level]"_s);
    EXPECT_EQ(markers.last(), qMakePair(u"[A9]"_s, u"组块数量"_s));
}
