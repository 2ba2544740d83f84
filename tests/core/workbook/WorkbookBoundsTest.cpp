// What one small file may make the readers, the printer and the exporters do: a merge over empty
// cells makes no work, and every limit gives a clear message instead of minutes and gigabytes.
#include "ExcelCorpus.h"

#include "core/workbook/ExcelImporter.h"
#include "core/workbook/PdfExporter.h"
#include "core/workbook/SheetExtent.h"
#include "core/workbook/SheetGeometry.h"
#include "core/workbook/SheetPaginator.h"
#include "core/workbook/WorkbookCodec.h"
#include "core/workbook/XlsImporter.h"
#include "core/workbook/XlsxExporter.h"
#include "core/workbook/XlsxImporter.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

Cell text(const QString &value)
{
    Cell cell;
    cell.text = value;
    return cell;
}

Cell bordered()
{
    Cell cell;
    cell.format.sides[3] = CellBorder{1, -1};
    return cell;
}

// A form with a merged title over a bordered body, and below it a thousand merges over empty
// cells and one oversized merge reaching to the sheet's end.
Sheet mergeHeavySheet()
{
    Sheet sheet(u"表"_s, Sheet::MaxColumnCount, Sheet::MaxRowCount);
    sheet.setCell(1, 1, text(u"检验批质量验收记录"_s));
    sheet.merge(CellRange(1, 1, 8, 2));
    for (int row = 3; row <= 30; ++row)
        for (int col = 1; col <= 8; ++col)
            sheet.setCell(col, row, bordered());
    for (int i = 0; i < 1000; ++i)
        sheet.merge(CellRange(1 + (i % 8) * 2, 100 + (i / 8) * 2, 2 + (i % 8) * 2, 101 + (i / 8) * 2));
    sheet.setCell(20, 40, text(u"备注"_s));
    sheet.merge(CellRange(20, 40, Sheet::MaxColumnCount - 1, Sheet::MaxRowCount - 1));
    return sheet;
}

} // namespace

TEST(WorkbookBounds, theContentAreaFollowsTheCellsThatHoldSomething)
{
    struct Case
    {
        const char *name;
        QList<std::pair<CellPos, Cell>> cells;
        QList<CellRange> merges;
        std::optional<CellRange> area;
    };
    Cell checkBox;
    checkBox.controlKind = Cell::ControlCheckBox;
    Cell filled;
    filled.format.backColor = 0;
    Cell fontOnly;
    fontOnly.format.fontSize = 20;
    const QList<Case> cases = {
        {"nothing", {}, {}, std::nullopt},
        {"a bare merge adds nothing", {}, {CellRange(2, 2, 50, 300)}, std::nullopt},
        {"a font alone is nothing", {{{5, 5}, fontOnly}}, {}, std::nullopt},
        {"text, border, fill and check box count",
         {{{2, 3}, text(u"x"_s)}, {{6, 2}, bordered()}, {{3, 9}, filled}, {{1, 4}, checkBox}},
         {},
         CellRange(1, 1, 6, 9)},
        {"a title merge counts with its whole range",
         {{{1, 1}, text(u"标题"_s)}},
         {CellRange(1, 1, 8, 2)},
         CellRange(1, 1, 8, 2)},
        {"an oversized merge counts only with its first cell",
         {{{1, 1}, text(u"资产负债表"_s)}},
         {CellRange(1, 1, 256, 49409)},
         CellRange(1, 1, 1, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet(u"s"_s, Sheet::MaxColumnCount, Sheet::MaxRowCount);
        for (const auto &[pos, cell] : c.cells)
            sheet.setCell(pos.col, pos.row, cell);
        for (const CellRange &merge : c.merges)
            sheet.merge(merge);
        EXPECT_EQ(SheetExtent::contentArea(sheet, SheetGeometry(sheet)), c.area);
    }
}

// The reproducing file: 14 KB whose three damaged merges together cover A1:IV49409 once made
// 26,234 PDF pages and a 1.4 GB .xlsx export. The merges are left out with a note each; the
// balance sheet converts as a balance sheet.
TEST(WorkbookBounds, theDuplicatedChunkXlsConvertsWithAReport)
{
    WorkbookData data;
    QString error;
    QStringList notes;
    ASSERT_TRUE(XlsImporter::read(corpusFile("xls/poi-61287-dupchunk.xls"), &data, &error, &notes))
        << error.toStdString();
    EXPECT_EQ(
        notes,
        (QStringList{
            u"工作表“第一页”：合并区域 B2050:IV49409 有 12076800 个单元格，超过 10000 个，未合并"_s,
            u"工作表“第一页”：合并区域 A1:IV19969 有 5112064 个单元格，超过 10000 个，未合并"_s,
            u"工作表“第一页”：合并区域 F20539:IV34921 有 3610133 个单元格，超过 10000 个，未合并"_s}));
    const Sheet &sheet = data.sheets[0];
    EXPECT_EQ(sheet.colCount(), 9);
    EXPECT_EQ(sheet.rowCount(), 41);
    EXPECT_TRUE(sheet.merges().isEmpty());
    EXPECT_EQ(cellAt(data, 0, "H5").text, u"单位：元"_s);
    EXPECT_TRUE(cellAt(data, 0, "A1").text.contains(u"资产负债表"_s));

    QTemporaryDir dir;
    const PdfExporter::Result pdf = PdfExporter::write(dir.filePath(u"out.pdf"_s), data);
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_LE(pdf.pageCount, 4);
    ASSERT_TRUE(XlsxExporter::write(dir.filePath(u"out.xlsx"_s), data, &error)) << error.toStdString();
    EXPECT_LT(QFileInfo(dir.filePath(u"out.xlsx"_s)).size(), 64 * 1024);
}

// A sheet that still holds such merges (a .cll, or one built in code) prints and exports only
// what holds something, and keeps the merges that do.
TEST(WorkbookBounds, aMergeHeavySheetPrintsAndExportsWhatHoldsSomething)
{
    const Sheet sheet = mergeHeavySheet();
    const SheetGeometry geometry(sheet);
    EXPECT_EQ(SheetExtent::contentArea(sheet, geometry), CellRange(1, 1, 20, 40));
    const QList<CellRange> pages = SheetPaginator::pages(sheet, geometry);
    EXPECT_LE(pages.size(), 4);

    WorkbookData data = WorkbookData::newWorkbook();
    data.sheets[0] = sheet;
    QTemporaryDir dir;
    const PdfExporter::Result pdf = PdfExporter::write(dir.filePath(u"out.pdf"_s), data);
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_EQ(pdf.pageCount, pages.size());

    QString error;
    const QString xlsx = dir.filePath(u"out.xlsx"_s);
    ASSERT_TRUE(XlsxExporter::write(xlsx, data, &error)) << error.toStdString();
    WorkbookData back;
    ASSERT_TRUE(XlsxImporter::read(xlsx, &back, &error)) << error.toStdString();
    const Sheet &read = back.sheets[0];
    EXPECT_EQ(read.mergeRange(1, 1), CellRange(1, 1, 8, 2));
    // The oversized merge reaches only to the content's edge; the bare merges beyond it are gone.
    EXPECT_EQ(read.mergeRange(20, 40), CellRange(20, 40, 20, 40));
    EXPECT_EQ(read.mergeRange(1, 100), CellRange(1, 100, 1, 100));
    EXPECT_LE(read.rowCount(), 41);
}

TEST(WorkbookBounds, aSheetOfTooManyPagesIsRefusedBeforeAnythingIsPrinted)
{
    WorkbookData data = WorkbookData::newWorkbook();
    Sheet &sheet = data.sheets[0];
    sheet.setColCount(Sheet::MaxColumnCount);
    sheet.setRowCount(Sheet::MaxRowCount);
    sheet.setCell(1, 1, text(u"始"_s));
    sheet.setCell(Sheet::MaxColumnCount - 1, Sheet::MaxRowCount - 1, text(u"止"_s));
    EXPECT_EQ(SheetPaginator::pages(sheet, SheetGeometry(sheet)).size(), SheetPaginator::MaxPages + 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.pdf"_s);
    const PdfExporter::Result pdf = PdfExporter::write(path, data);
    EXPECT_FALSE(pdf.ok);
    EXPECT_TRUE(pdf.error.contains(u"超过 1000 页"_s)) << pdf.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(WorkbookBounds, theCllReaderRefusesMoreMergesThanASheetMayHold)
{
    WorkbookData data = WorkbookData::newWorkbook();
    Sheet &sheet = data.sheets[0];
    sheet.setColCount(Sheet::MaxColumnCount);
    sheet.setRowCount(Sheet::MaxRowCount);
    // Disjoint 1 x 1 ranges are no merges; 1 x 2 ones are, 128 to a row pair.
    for (int i = 0; i <= Sheet::MaxMerges; ++i)
        sheet.merge(CellRange(1 + (i % 128) * 2, 1 + i / 128, 2 + (i % 128) * 2, 1 + i / 128));
    ASSERT_EQ(sheet.merges().size(), Sheet::MaxMerges + 1);
    WorkbookData back;
    QString error;
    EXPECT_FALSE(WorkbookCodec::decode(WorkbookCodec::encode(data), &back, &error));
    EXPECT_FALSE(error.isEmpty());
}
