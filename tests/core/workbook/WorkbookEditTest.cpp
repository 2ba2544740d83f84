#include "WorkbookFixtures.h"
#include "support/QtPrinters.h"

#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

TEST(WorkbookFind, FindsWholeCellsFromTheCurrentCellAndSelectsTheMergedRange)
{
    Workbook wb;
    wb.setCellText(0, 2, 3, u"日   期"_s);
    wb.mergeCells(0, CellRange(2, 3, 3, 3));
    wb.setCellText(0, 6, 2, u"天  气"_s);
    wb.setCellText(0, 5, 9, u"日   期 "_s); // not a whole-cell match
    wb.resetHistory();

    ASSERT_TRUE(wb.find(u"日   期"_s));
    EXPECT_EQ(wb.selection(0), CellRange(2, 3, 3, 3));
    EXPECT_EQ(wb.currentCell(0), (CellPos{2, 3}));
    // From the last cell the search wraps to the top.
    wb.setCurrentCell(0, wb.colCount(0) - 1, wb.rowCount(0) - 1);
    ASSERT_TRUE(wb.find(u"天  气"_s));
    EXPECT_EQ(wb.selection(0), CellRange(6, 2));
    // Searching again finds the same single hit.
    ASSERT_TRUE(wb.find(u"天  气"_s));
    EXPECT_EQ(wb.currentCell(0), (CellPos{6, 2}));

    EXPECT_FALSE(wb.find(u"日"_s));
    EXPECT_FALSE(wb.find(QString()));
    EXPECT_EQ(wb.selection(0), CellRange(6, 2));
    EXPECT_FALSE(wb.isModified());
}

TEST(WorkbookClipboard, CopyPasteCarriesFormulasMergesAndPictures)
{
    Workbook source;
    const int picture = source.addImage(test::pngBytes(5, 5));
    source.setCellNumber(0, 1, 1, 4);
    source.setCellFormula(0, 2, 1, u"=A1*$A$1"_s);
    source.setCellImage(0, 1, 2, {picture, CellImage::Fit, CellImage::Center, CellImage::Center});
    source.mergeCells(0, CellRange(1, 2, 2, 3));
    const CellBlock block = source.copy(0, CellRange(1, 1, 2, 3));
    EXPECT_EQ(block.toPlainText(), u"4\t16\n\t\n\t\n"_s);

    // Into the same workbook: relative references shift, the merge comes along.
    ASSERT_TRUE(source.paste(0, 4, 5, block));
    EXPECT_EQ(source.cell(0, 5, 5).formula, u"=D5*$A$1"_s);
    EXPECT_EQ(source.cell(0, 5, 5).text, u"16"_s);
    EXPECT_EQ(source.mergeRange(0, 5, 7), CellRange(4, 6, 5, 7));
    EXPECT_EQ(source.cell(0, 4, 6).image.index, picture);
    EXPECT_EQ(source.imageCount(), 1);

    // Into another workbook: the picture joins that workbook's list.
    Workbook target;
    target.addImage(test::pngBytes(2, 2));
    ASSERT_TRUE(target.paste(0, 1, 1, block));
    const int moved = target.cell(0, 1, 2).image.index;
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(target.image(moved).size(), QSize(5, 5));
    target.undo(); // one step, pictures included
    EXPECT_TRUE(target.cell(0, 1, 2).isEmpty());
    EXPECT_FALSE(target.hasImage(1));

    // At the edge of the grid what does not fit is dropped.
    ASSERT_TRUE(target.paste(0, target.colCount(0) - 1, target.rowCount(0) - 1, block));
    EXPECT_EQ(target.cell(0, target.colCount(0) - 1, target.rowCount(0) - 1).text, u"4"_s);
}

TEST(WorkbookClipboard, CutClearsTheSourceAndPlainTextPastes)
{
    Workbook wb;
    wb.setCellText(0, 1, 1, u"a"_s);
    wb.setBackColor(0, CellRange(1, 1), wb.colorIndex(qRgb(1, 1, 1)));
    wb.mergeCells(0, CellRange(1, 1, 2, 1));
    const CellBlock block = wb.cut(0, CellRange(1, 1, 2, 2));
    EXPECT_TRUE(wb.cell(0, 1, 1).isEmpty());
    EXPECT_TRUE(wb.sheet(0).merges().isEmpty());
    ASSERT_TRUE(wb.paste(0, 3, 3, block));
    EXPECT_EQ(wb.cell(0, 3, 3).format.backColor, 0);
    EXPECT_EQ(wb.mergeRange(0, 4, 3), CellRange(3, 3, 4, 3));

    const CellBlock text = CellBlock::fromPlainText(u"1\t2\r\n\tx\n"_s);
    EXPECT_EQ(text.columnCount(), 2);
    EXPECT_EQ(text.rowCount(), 2);
    ASSERT_TRUE(wb.paste(0, 5, 5, text));
    EXPECT_EQ(wb.cell(0, 6, 5).text, u"2"_s);
    EXPECT_EQ(wb.cell(0, 6, 6).text, u"x"_s);
}

TEST(WorkbookImages, AddReplaceSaveAndDeleteKeepNumbersStable)
{
    QTemporaryDir dir;
    Workbook wb;
    EXPECT_EQ(wb.addImage("GIF89a but not really"), -1);
    EXPECT_EQ(wb.addImageFile(dir.filePath(u"missing.png"_s)), -1);
    const int first = wb.addImage(test::pngBytes(8, 6));
    const int second = wb.addImage(test::pngBytes(4, 4));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // Same format: the stored bytes as they are. Another format: converted.
    const QString png = dir.filePath(u"out.png"_s);
    ASSERT_TRUE(wb.saveImageToFile(first, png));
    QFile saved(png);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), wb.imageBytes(first));
    const QString bmp = dir.filePath(u"out.bmp"_s);
    ASSERT_TRUE(wb.saveImageToFile(first, bmp));
    QImageReader reader(bmp);
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    EXPECT_EQ(reader.size(), QSize(8, 6));

    ASSERT_TRUE(wb.replaceImageFromFile(second, bmp));
    EXPECT_EQ(wb.image(second).size(), QSize(8, 6));
    EXPECT_FALSE(wb.replaceImageFromFile(7, bmp));

    ASSERT_TRUE(wb.deleteImage(first));
    EXPECT_FALSE(wb.hasImage(first));
    EXPECT_TRUE(wb.hasImage(second)); // not shifted down
    EXPECT_TRUE(wb.image(first).isNull());
    QString error;
    EXPECT_FALSE(wb.saveImageToFile(first, png, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(wb.addImage(test::pngBytes()), 2);
}

TEST(WorkbookImages, FloatingImagesByName)
{
    Workbook wb;
    const int index = wb.addImage(test::pngBytes());
    ASSERT_TRUE(wb.addFloatingImage(0, {u"img0"_s, index, 2, 2, 0, 0, 30, 20}));
    ASSERT_TRUE(wb.addFloatingImage(0, {u"img9"_s, index, 3, 3, 0, 0, 30, 20}));
    EXPECT_FALSE(wb.addFloatingImage(0, {u"img0"_s, index, 4, 4, 0, 0, 30, 20}));
    EXPECT_FALSE(wb.addFloatingImage(0, {u"nowhere"_s, index, 40, 4, 0, 0, 30, 20}));
    EXPECT_EQ(wb.floatingImageNames(0), QStringList({u"img0"_s, u"img9"_s}));
    ASSERT_TRUE(wb.moveFloatingImage(0, u"img9"_s, 5, 6, 3, 4, 31, 21));
    const FloatingImage *moved = wb.sheet(0).floatingImage(u"img9"_s);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ((FloatingImage{u"img9"_s, index, 5, 6, 3, 4, 31, 21}), *moved);
    EXPECT_FALSE(wb.moveFloatingImage(0, u"gone"_s, 5, 6, 0, 0, 1, 1));
    ASSERT_TRUE(wb.deleteFloatingImage(0, u"img0"_s));
    EXPECT_FALSE(wb.deleteFloatingImage(0, u"img0"_s));
    EXPECT_EQ(wb.floatingImageNames(0), QStringList{u"img9"_s});
    EXPECT_TRUE(wb.floatingImageNames(1).isEmpty());
}

TEST(WorkbookSheets, SheetListOperations)
{
    QTemporaryDir dir;
    Workbook wb;
    wb.setCurrentSheet(0);
    ASSERT_TRUE(wb.insertSheets(0, 2)); // before the current one: it moves along
    EXPECT_EQ(wb.sheetCount(), 3);
    EXPECT_EQ(wb.currentSheet(), 2);
    EXPECT_FALSE(wb.insertSheets(5, 1));
    ASSERT_TRUE(wb.deleteSheets(1, 2)); // the current one goes: the one at its place follows
    EXPECT_EQ(wb.sheetCount(), 1);
    EXPECT_EQ(wb.currentSheet(), 0);
    EXPECT_FALSE(wb.deleteSheets(0, 1));

    QString error;
    EXPECT_EQ(wb.appendSheetFromFile(dir.filePath(u"missing.cll"_s), &error), 0);
    EXPECT_FALSE(error.isEmpty());
    // The appended sheet keeps its look through lookups into this workbook's tables.
    const QString other = dir.filePath(u"other.cll"_s);
    ASSERT_TRUE(WorkbookCodec::writeFile(other, test::richWorkbookData(), nullptr));
    wb.fontIndex(u"黑体"_s);
    ASSERT_EQ(wb.appendSheetFromFile(other, &error), 1) << error.toStdString();
    const Cell &cell = wb.cell(1, 3, 4);
    EXPECT_EQ(wb.fontName(cell.format.font), u"隶书"_s);
    EXPECT_EQ(wb.color(cell.format.backColor, 0), qRgb(244, 235, 117));
    EXPECT_EQ(wb.image(wb.sheet(1).floatingImage(u"seal"_s)->imageIndex).size(), QSize(4, 4));
    EXPECT_EQ(wb.cell(1, 2, 1).text, u"25"_s); // formulas work on the new sheet
}
