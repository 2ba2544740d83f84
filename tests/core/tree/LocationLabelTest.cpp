/*
 * Tests how the location-label writer puts a name into the first cell to the right of each
 * location label, past any merged area. Which label texts count depends on the template family.
 * Written cells get a yellow background, and read-only value cells are skipped. The checks compare
 * every used cell holding the name against expected "sheet:col:row" positions, and confirm that
 * writing the same text again leaves the workbook unmodified.
 */
#include "core/tree/LocationLabel.h"
#include "core/store/TemplateTypes.h"
#include "core/workbook/Workbook.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

// Sheet 0: a merged label with a full-width colon, a read-only value cell, a label of the
// highway family, a label of the municipal family and a text that is no label. Sheet 1: the
// water-conservancy label.
void fill(Workbook &book)
{
    book.setColCount(0, 10);
    book.setRowCount(0, 10);
    book.insertSheets(1, 1);
    book.setColCount(1, 5);
    book.setRowCount(1, 5);
    book.setCellText(0, 1, 2, u" 验收部位： "_s);
    // The merged label covers columns 1 and 2, so its value goes to column 3.
    book.mergeCells(0, CellRange(1, 2, 2, 3));
    book.setCellText(0, 1, 4, u"部　位:"_s);
    book.setInputKind(0, CellRange(2, 4), Cell::InputReadOnly);
    book.setCellText(0, 2, 4, u"固定"_s);
    book.setCellText(0, 1, 5, u"桩号、部位"_s);
    book.setCellText(0, 1, 6, u"验收部位（或桩号）"_s);
    book.setCellText(0, 1, 7, u"施工单位"_s);
    book.setCellText(0, 10, 8, u"部位"_s); // no cell to its right
    book.setCellText(1, 1, 1, u"工程部位："_s);
    // Sheet 1 is left current, while the checks after apply expect sheet 0 to be current.
    book.setCurrentSheet(1);
}

} // namespace

TEST(LocationLabel, LabelsDependOnTheTemplateFamily)
{
    struct Case
    {
        int type;
        QStringList filled; // "sheet:col:row" of the written cells
    };
    // Type 0 writes only next to the common label, and each family adds one label of its own.
    const Case cases[] = {
        {0, {u"0:3:2"_s}},
        {TemplateTypes::Highway, {u"0:3:2"_s, u"0:2:5"_s}},
        {TemplateTypes::Municipal, {u"0:3:2"_s, u"0:2:6"_s}},
        {TemplateTypes::WaterConservancy, {u"0:3:2"_s, u"1:2:1"_s}},
    };
    const QString name = u"3#楼 一层"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Workbook book;
        fill(book);
        // apply returns the number of cells it wrote.
        EXPECT_EQ(LocationLabel::apply(book, name, c.type), c.filled.size());
        // Looks up the palette index of the yellow that every written cell must carry.
        const int yellow = book.colorIndex(qRgb(244, 235, 117));
        QStringList written;
        for (int sheet = 0; sheet < book.sheetCount(); ++sheet) {
            for (const CellPos pos : book.sheet(sheet).usedCells()) {
                const Cell &cell = book.cell(sheet, pos.col, pos.row);
                if (cell.text == name) {
                    written << u"%1:%2:%3"_s.arg(sheet).arg(pos.col).arg(pos.row);
                    EXPECT_EQ(cell.format.backColor, yellow);
                }
            }
        }
        written.sort();
        QStringList expected = c.filled;
        expected.sort();
        EXPECT_EQ(written, expected);
        EXPECT_EQ(book.cell(0, 2, 4).text, u"固定"_s); // read-only value cells keep their text
        // The read-only cell is not colored either.
        EXPECT_EQ(book.cell(0, 2, 4).format.backColor, -1);
        EXPECT_EQ(book.currentSheet(), 0);
    }
}

TEST(LocationLabel, WritingTheSameNameAgainIsNoChange)
{
    Workbook book;
    fill(book);
    LocationLabel::apply(book, u"一层"_s, 0);
    // Clears the history so that isModified reflects only the calls that follow.
    book.resetHistory();
    LocationLabel::apply(book, u"一层"_s, 0);
    EXPECT_FALSE(book.isModified());
    LocationLabel::apply(book, u"二层"_s, 0);
    EXPECT_TRUE(book.isModified());
    EXPECT_EQ(book.cell(0, 3, 2).text, u"二层"_s);
}

TEST(LocationLabel, CleaningRemovesBlanksAndColonsOfBothWidths)
{
    EXPECT_EQ(LocationLabel::cleaned(u" 检 验　批部位：:"_s), u"检验批部位"_s);
    // Type 3 accepts 安装地点. A highway label is refused for the municipal family, and the
    // water-conservancy label is refused for the highway family.
    EXPECT_TRUE(LocationLabel::isLabel(u"安装地点"_s, 3));
    EXPECT_FALSE(LocationLabel::isLabel(u"桩号、部位"_s, TemplateTypes::Municipal));
    EXPECT_FALSE(LocationLabel::isLabel(u"工程部位"_s, TemplateTypes::Highway));
}
