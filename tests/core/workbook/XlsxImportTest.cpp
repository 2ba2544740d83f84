/*
 * Checks the xlsx reader against corpus workbooks and small hand-built packages: cell texts, sheet
 * labels, dates as their formats show them, merges and sizes, fonts, fills, borders, pictures and
 * formulas. Corpus files go through importXlsx. Package tests write zip parts into a temporary
 * directory with writePackage. They reuse WorkbookXml and WorkbookRels, so each supplies only its
 * worksheet part. The refusal tests start from a fresh workbook, keep a copy and require a failed
 * read to set an error and leave the target equal to that copy. The last tests check that
 * ExcelImporter chooses its reader from the file's bytes rather than its suffix, and that the
 * merge limits are kept.
 */
#include "ExcelCorpus.h"

#include "core/workbook/ExcelImporter.h"
#include "core/workbook/XlsxImporter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <gtest/gtest.h>

#include <QHash>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Passes XlsxImporter to the corpus helper, so these tests use the xlsx reader directly and not
// ExcelImporter's choice of reader.
WorkbookData importXlsx(const char *name)
{
    return imported<XlsxImporter>(name);
}

// Splits a range such as "C1:D2" at the colon and turns each half into a column and row. The merge
// counts only if the sheet holds exactly that CellRange; a merge that merely overlaps or contains
// it does not match.
bool hasMerge(const Sheet &sheet, const char *range)
{
    const QString text = QString::fromLatin1(range);
    // section(u':', 0, 0) yields the text before the colon ("C1"); section(u':', 1, 1) yields the
    // text after it ("D2").
    const CellPos a = position(text.section(u':', 0, 0).toLatin1().constData());
    const CellPos b = position(text.section(u':', 1, 1).toLatin1().constData());
    return sheet.merges().contains(CellRange(a.col, a.row, b.col, b.row));
}

// Writes a zip package with the given parts.
QString writePackage(const QTemporaryDir &dir, const QString &name,
                     const QList<std::pair<QString, QByteArray>> &parts)
{
    // Failures here are EXPECTs, not ASSERTs, so a broken write is reported and the path is still
    // returned. The read under test then sees whatever reached the disk.
    const QString path = dir.filePath(name);
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    // Each pair becomes one zip entry, named by its part path and written in list order.
    for (const auto &[part, bytes] : parts) {
        QuaZipFile file(&zip);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(part)));
        file.write(bytes);
        file.close();
    }
    zip.close();
    return path;
}

// A workbook with one sheet, "S", whose relationship id rId1 is resolved through WorkbookRels.
const QByteArray WorkbookXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// The target is relative to xl/, so the sheet part must be stored as xl/worksheets/sheet1.xml, as
// every package below does.
const QByteArray WorkbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";

} // namespace

TEST(XlsxImport, readsTheCellTextsOfTheCorpus)
{
    // One expected text: corpus file, zero-based sheet index, cell name and the text the import
    // must give.
    struct Fact
    {
        const char *file;
        int sheet;
        const char *cell;
        QString expected;
    };
    // An empty expected QString means the cell must have no text at all.
    const Fact facts[] = {
        {"xlsx/poi-49273.xlsx", 0, "Q1", u"合并单元格"_s},
        {"xlsx/poi-49273.xlsx", 0, "H1", u"0.5"_s},
        {"xlsx/poi-49273.xlsx", 0, "I1", u"103434343"_s},
        {"xlsx/poi-49273.xlsx", 0, "E1", u"2010年3月21日"_s}, // [$-F800]: the system's long date
        {"xlsx/poi-49273.xlsx", 0, "F1", u"13时20分01秒"_s},  // h"时"mm"分"ss"秒";@
        {"xlsx/poi-WidthsAndHeights.xlsx", 0, "A1", u"Column and Row with Custom Width/Height"_s},
        {"xlsx/poi-50846-border_colours.xlsx", 0, "B1", u"standart border"_s},
        {"xlsx/easyexcel-compatibility-t04.xlsx", 0, "A1", u"序号"_s}, // every element prefixed ns2:
        {"xlsx/easyexcel-compatibility-t04.xlsx", 0, "D1", u"eblock编码"_s},
        {"xlsx/easyexcel-compatibility-t02.xlsx", 0, "A1", u"测试配方1027"_s},  // prefixed x:
        {"xlsx/easyexcel-compatibility-t02.xlsx", 0, "B3", u"01502200"_s},      // leading zero kept
        {"xlsx/easyexcel-compatibility-t09.xlsx", 0, "A1", u"SH_x000D_Z002"_s}, // _x005f_ escapes "_"
        {"xlsx/calamine-has_x000D_.xlsx", 0, "A1", u"ABC\r\nDEF"_s},            // _x000D_ is a CR
        {"xlsx/easyexcel-fill-style.xlsx", 0, "D2", u"{.name}今年{.number}岁了"_s},
        {"xlsx/easyexcel-demo-extra.xlsx", 0, "A2", u"普通超链接"_s},
        {"xlsx/easyexcel-demo-extra.xlsx", 0, "A6", u"合并单元格"_s},
        {"xlsx/calamine-merged_range.xlsx", 0, "C3", u"C3"_s},
        {"xlsx/xlsxwriter-rich_string01.xlsx", 0, "A3", u"abcdefg"_s}, // rich runs joined
        {"xlsx/xlsxwriter-format24.xlsx", 0, "A1", u"ABCD"_s},
        {"xlsx/calamine-pictures_in_cell_and_over_cell.xlsx", 0, "A1", QString()}, // a picture, not #VALUE!
    };
    // Each fact imports its file again. The trace names the file and cell of a failure, and
    // comparing std::string lets gtest print the Chinese text readably.
    for (const Fact &f : facts) {
        SCOPED_TRACE(std::string(f.file) + " " + f.cell);
        const WorkbookData data = importXlsx(f.file);
        EXPECT_EQ(cellAt(data, f.sheet, f.cell).text.toStdString(), f.expected.toStdString());
    }
}

TEST(XlsxImport, readsSheetLabels)
{
    // Labels are compared as whole ordered lists, so a missing, extra or reordered sheet fails.
    EXPECT_EQ(labels(importXlsx("xlsx/poi-49273.xlsx")),
              QStringList({u"Sheet1"_s, u"Sheet2"_s, u"Sheet3"_s}));
    EXPECT_EQ(labels(importXlsx("xlsx/poi-FillWithoutColor.xlsx")), QStringList({u"LPH"_s, u"User Guide"_s}));
    EXPECT_EQ(labels(importXlsx("xlsx/poi-50846-border_colours.xlsx")).first(), u"Лист1"_s);
    EXPECT_EQ(labels(importXlsx("xlsx/easyexcel-compatibility-t04.xlsx")), QStringList({u"工作表1"_s}));
}

TEST(XlsxImport, writesDatesAsTheirFormatShowsThem)
{
    // Column A holds one moment (2020-01-01 01:01:01) under a different format per row, column B
    // the text that format shows (written by the file's author in a Chinese locale).
    const WorkbookData data = importXlsx("xlsx/easyexcel-dataformat.xlsx");
    // Cells below are addressed as cell(column, row) with 1-based indices: column 1 is A (the
    // value), column 2 is B (the author's text).
    const Sheet &sheet = data.sheets[0];
    const QList<int> skipped = {
        2, // built-in 22: Excel shows "2020/1/1 1:01" in a Chinese locale, the author wrote dashes
    };
    // The author's tool ignores [DBNum1]; Excel shows Chinese numerals there.
    const QHash<int, QString> chinese = {{5, u"二〇二〇年一月一日"_s},
                                         {6, u"二〇二〇年一月"_s},
                                         {7, u"一月一日"_s},
                                         {26, u"一时〇一分"_s},
                                         {27, u"上午一时〇一分"_s}};
    int compared = 0;
    // Rows 2 to 28 are 27 rows. Without the one skipped row that leaves 26, which the count at the
    // end confirms, so an emptied skip list or a changed range fails.
    for (int row = 2; row <= 28; ++row) {
        if (skipped.contains(row))
            continue;
        SCOPED_TRACE(row);
        // For the [DBNum1] rows the expected text comes from the table of Chinese numerals; every
        // other row falls back to the text in column B.
        EXPECT_EQ(sheet.cell(1, row).text, chinese.value(row, sheet.cell(2, row).text));
        // Every compared cell must also carry the date format code, not just matching text.
        EXPECT_EQ(sheet.cell(1, row).format.formatCode, CellFormat::DateFormat);
        ++compared;
    }
    EXPECT_EQ(compared, 26);
}

TEST(XlsxImport, readsMergesAndSizes)
{
    const WorkbookData merged = importXlsx("xlsx/calamine-merged_range.xlsx");
    ASSERT_EQ(merged.sheets.size(), 2);
    // The counts pin down that no merge is dropped or duplicated; the named ranges below check a
    // few exactly.
    EXPECT_EQ(merged.sheets[0].merges().size(), 9);
    EXPECT_EQ(merged.sheets[1].merges().size(), 6);
    for (const char *range : {"A1:A2", "C1:D2", "C4:D4", "H1:H2"})
        EXPECT_TRUE(hasMerge(merged.sheets[0], range)) << range;
    for (const char *range : {"A1:A4", "C3:D4", "F1:H4"})
        EXPECT_TRUE(hasMerge(merged.sheets[1], range)) << range;
    // The expected sizes are pixels and match 4/3 pixel per point and 7 pixels per character:
    // 17.25 × 4/3 = 23, and 14.625 × 7 = 102.375, kept as 102.
    EXPECT_EQ(merged.sheets[0].rowHeight(1), 23);    // 17.25 pt
    EXPECT_EQ(merged.sheets[0].columnWidth(1), 102); // 14.625 characters

    const WorkbookData lph = importXlsx("xlsx/poi-FillWithoutColor.xlsx");
    EXPECT_EQ(lph.sheets[0].merges().size(), 24);
    EXPECT_TRUE(hasMerge(lph.sheets[0], "B37:B39"));
    EXPECT_TRUE(hasMerge(lph.sheets[0], "E37:F37"));
    EXPECT_EQ(lph.sheets[1].merges().size(), 16);

    EXPECT_EQ(importXlsx("xlsx/easyexcel-compatibility-t04.xlsx").sheets[0].merges().size(), 70);

    const Sheet sizes = importXlsx("xlsx/poi-WidthsAndHeights.xlsx").sheets[0];
    // 20 × 7 = 140. A hidden column or row must come back with size 0, not its stored width or
    // height.
    EXPECT_EQ(sizes.columnWidth(1), 140); // width 20
    EXPECT_EQ(sizes.columnWidth(3), 0);   // hidden
    // 37.5 × 4/3 = 50. Row 2 has no height of its own, and the default 15 pt gives 15 × 4/3 = 20.
    EXPECT_EQ(sizes.rowHeight(1), 50);    // 37.5 pt
    EXPECT_EQ(sizes.rowHeight(2), 20);    // the default 15 pt
    EXPECT_EQ(sizes.rowHeight(4), 0);     // hidden
    EXPECT_TRUE(cellAt(importXlsx("xlsx/poi-WidthsAndHeights.xlsx"), 0, "A1").format.wrap);

    const Sheet t04 = importXlsx("xlsx/easyexcel-compatibility-t04.xlsx").sheets[0];
    // 28 × 7 = 196.
    EXPECT_EQ(t04.columnWidth(4), 196); // width "28"
    // rowCount runs one past the last used row, as the oversized-merge test below shows (a merge
    // ending at row 3 gives 4). So this expects row 200 to be the last one read, even though the
    // file's dimension claims only A1.
    EXPECT_EQ(t04.rowCount() - 1, 200); // the real extent, not the <dimension ref="A1"/> it claims
}

TEST(XlsxImport, readsFontsFillsAndAlignment)
{
    const WorkbookData fill = importXlsx("xlsx/easyexcel-fill-style.xlsx");
    const Cell &a2 = cellAt(fill, 0, "A2");
    // Back colours are indices into the workbook; rgbOf resolves them before the RGB value is
    // compared.
    EXPECT_EQ(rgbOf(fill, a2.format.backColor), 0x00B050u);
    EXPECT_EQ(rgbOf(fill, cellAt(fill, 0, "D2").format.backColor), 0xFF0000u);
    EXPECT_EQ(a2.format.fontStyle, CellFormat::Bold | CellFormat::Italic | CellFormat::Underline);
    EXPECT_EQ(fontOf(fill, a2), u"黑体"_s);
    EXPECT_EQ(a2.format.fontSize, 11);

    // A lightUp pattern without colours has no back colour (and never turns black).
    const WorkbookData lph = importXlsx("xlsx/poi-FillWithoutColor.xlsx");
    // -1 is the "no back colour" value; a pattern with no colour must not resolve to any colour.
    EXPECT_EQ(cellAt(lph, 0, "B6").format.backColor, -1);

    const WorkbookData rich = importXlsx("xlsx/xlsxwriter-rich_string01.xlsx");
    // Each cell takes the style of its rich text and so is checked on its own.
    EXPECT_EQ(cellAt(rich, 0, "A1").format.fontStyle, CellFormat::Bold);
    EXPECT_EQ(cellAt(rich, 0, "A2").format.fontStyle, CellFormat::Italic);

    const WorkbookData t04 = importXlsx("xlsx/easyexcel-compatibility-t04.xlsx");
    const Cell &header = cellAt(t04, 0, "A1");
    EXPECT_EQ(header.format.alignment, CellFormat::AlignHCenter | CellFormat::AlignVCenter);
    // Borders are indexed by BorderSide cast to size_t; a lineStyle of 1 is what this file's thin
    // header border reads as.
    EXPECT_EQ(header.format.sides[size_t(BorderSide::Left)].lineStyle, 1);

    const Cell &vertical = cellAt(importXlsx("xlsx/xlsxwriter-format24.xlsx"), 0, "A1");
    EXPECT_EQ(vertical.format.alignment, CellFormat::AlignHCenter | CellFormat::AlignTop);
    EXPECT_EQ(importXlsx("xlsx/xlsxwriter-format24.xlsx").sheets[0].rowHeight(1), 100); // 75 pt
}

TEST(XlsxImport, resolvesBorderColoursAndDiagonals)
{
    const WorkbookData data = importXlsx("xlsx/poi-50846-border_colours.xlsx");
    // A1's bottom border uses a theme colour with a tint; B1's uses a direct red.
    const CellBorder themed = cellAt(data, 0, "A1").format.border(BorderSide::Bottom);
    const CellBorder direct = cellAt(data, 0, "B1").format.border(BorderSide::Bottom);
    EXPECT_EQ(themed.lineStyle, 1);
    EXPECT_EQ(direct.lineStyle, 1);
    EXPECT_EQ(rgbOf(data, direct.color), 0xFF0000u);
    // Theme 5 is accent 2 (C0504D), here with tint -0.25: Excel's "darker 25%", 943634.
    const QRgb themedRgb = rgbOf(data, themed.color);
    // A tolerance of 2 per channel allows for rounding in the tint arithmetic around 94 36 34.
    EXPECT_NEAR(qRed(themedRgb), 0x94, 2);
    EXPECT_NEAR(qGreen(themedRgb), 0x36, 2);
    EXPECT_NEAR(qBlue(themedRgb), 0x34, 2);

    const Cell &slashed = cellAt(importXlsx("xlsx/xlsxwriter-format23.xlsx"), 0, "A1");
    EXPECT_EQ(slashed.format.diagonalDown.lineStyle, 1);
    // Only the down diagonal is set, so the up diagonal must stay invisible and not copy its
    // sibling.
    EXPECT_FALSE(slashed.format.diagonalUp.isVisible());
}

TEST(XlsxImport, readsFloatingPicturesAndPicturesInCells)
{
    const WorkbookData data = importXlsx("xlsx/calamine-picture.xlsx");
    ASSERT_EQ(data.sheets.size(), 2);
    // Byte sizes of the embedded image per sheet. They catch a picture that is cut short or
    // attached to the wrong sheet.
    const QList<int> sizes = {20762, 23453};
    for (int sheet = 0; sheet < 2; ++sheet) {
        SCOPED_TRACE(sheet);
        ASSERT_EQ(data.sheets[sheet].floatingImages().size(), 1);
        const FloatingImage &image = data.sheets[sheet].floatingImages().first();
        ASSERT_TRUE(data.hasImage(image.imageIndex));
        EXPECT_EQ(data.images[image.imageIndex].size(), sizes[sheet]);
        // Beyond the size, the stored bytes must decode as an image.
        EXPECT_FALSE(QImage::fromData(data.images[image.imageIndex]).isNull());
    }
    const FloatingImage &first = data.sheets[0].floatingImages().first();
    EXPECT_EQ(first.col, 1); // anchored at A1 ...
    EXPECT_EQ(first.row, 1);
    // JPEG data starts with the bytes FF D8.
    EXPECT_TRUE(data.images[first.imageIndex].startsWith("\xff\xd8")); // ... a JPEG

    const WorkbookData cells = importXlsx("xlsx/calamine-pictures_in_cell_and_over_cell.xlsx");
    const Sheet &sheet = cells.sheets[0];
    // The in-cell pictures hang on the cell's image index; each must resolve to a stored image.
    for (const char *name : {"A1", "A3"}) {
        const Cell &cell = cellAt(cells, 0, name);
        EXPECT_TRUE(cells.hasImage(cell.image.index)) << name;
    }
    EXPECT_NE(cellAt(cells, 0, "A1").image.index, cellAt(cells, 0, "A3").image.index);
    ASSERT_EQ(sheet.floatingImages().size(), 1);
    EXPECT_EQ(sheet.floatingImages().first().col, 5); // E9
    EXPECT_EQ(sheet.floatingImages().first().row, 9);
    // Two in-cell pictures plus one floating picture make three stored images, so none is stored
    // twice or missed.
    EXPECT_EQ(cells.images.size(), 3);
}

TEST(XlsxImport, refusesBrokenFilesCleanly)
{
    QTemporaryDir dir;
    // The real file's bytes supply the "truncated" case: its first half is a zip cut off
    // mid-stream.
    QFile real(corpusFile("xlsx/poi-FillWithoutColor.xlsx"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray bytes = real.readAll();
    // The QFile closes when the lambda returns, so the bytes are on disk before any read. The
    // lambda returns the path it wrote.
    auto write = [&](const QString &name, const QByteArray &content) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return dir.filePath(name);
    };
    // An unfinished worksheet: each case appends its own ending, an unclosed row for the malformed
    // case or the proper closing tags.
    const QByteArray sheetStart =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>1</v></c>)";
    struct Case
    {
        const char *name;
        QString path;
    };
    // The cases cover a missing file, no bytes, text that is not a zip, a cut-off zip, a zip
    // without the workbook parts, bad sheet XML and a sheet the relationships point to but which
    // is absent.
    const Case cases[] = {
        {"missing file", dir.filePath(u"none.xlsx"_s)},
        {"empty file", write(u"empty.xlsx"_s, {})},
        {"not a zip", write(u"text.xlsx"_s, "hello, this is no workbook")},
        {"truncated", write(u"half.xlsx"_s, bytes.left(bytes.size() / 2))},
        {"zip without workbook", writePackage(dir, u"nobook.xlsx"_s, {{u"hello.txt"_s, "hi"}})},
        {"malformed sheet XML", writePackage(dir, u"badxml.xlsx"_s,
                                             {{u"xl/workbook.xml"_s, WorkbookXml},
                                              {u"xl/_rels/workbook.xml.rels"_s, WorkbookRels},
                                              {u"xl/worksheets/sheet1.xml"_s, sheetStart + "<row>"}})},
        {"sheet part missing", writePackage(dir, u"nosheet.xlsx"_s,
                                            {{u"xl/workbook.xml"_s, WorkbookXml},
                                             {u"xl/_rels/workbook.xml.rels"_s, WorkbookRels}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a new workbook rather than an empty one lets the equality check detect a
        // partial overwrite, not just added content.
        WorkbookData data = WorkbookData::newWorkbook();
        const WorkbookData before = data;
        QString error;
        // Each refusal must return false and give a reason.
        EXPECT_FALSE(XlsxImporter::read(c.path, &data, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(data, before);
    }

    // A minimal hand-made package (no styles, no shared strings, no root relationships) imports.
    const QString minimal =
        writePackage(dir, u"minimal.xlsx"_s,
                     {{u"xl/workbook.xml"_s, WorkbookXml},
                      {u"xl/_rels/workbook.xml.rels"_s, WorkbookRels},
                      {u"xl/worksheets/sheet1.xml"_s, sheetStart + "</row></sheetData></worksheet>"}});
    // The minimal package has no styles, shared strings or root relationships, so the reader must
    // do without all of them.
    WorkbookData data;
    QString error;
    ASSERT_TRUE(XlsxImporter::read(minimal, &data, &error)) << error.toStdString();
    EXPECT_EQ(cellAt(data, 0, "A1").text, u"1"_s);
}

TEST(XlsxImport, keepsFormulasOurEngineComputesAndTheResultsOfOthers)
{
    QTemporaryDir dir;
    // B1 is a plain formula with its cached 6. C1 has a string result from a function the engine
    // lacks. D1 has a cached error. E1 is the master of shared formula 0 over E1:E3, and E2 only
    // refers to it by si="0".
    const QByteArray sheet =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1"><v>2</v></c><c r="B1"><f>A1*3</f><v>6</v></c>
<c r="C1" t="str"><f>VLOOKUP(A1,Sheet2!A:B,2,0)</f><v>合格</v></c>
<c r="D1" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="E1"><f t="shared" ref="E1:E3" si="0">A1+1</f><v>3</v></c></row>
<row r="2"><c r="A2"><v>5</v></c><c r="E2"><f t="shared" si="0"/><v>6</v></c></row>
</sheetData></worksheet>)";
    const QString path = writePackage(dir, u"formulas.xlsx"_s,
                                      {{u"xl/workbook.xml"_s, WorkbookXml},
                                       {u"xl/_rels/workbook.xml.rels"_s, WorkbookRels},
                                       {u"xl/worksheets/sheet1.xml"_s, sheet}});
    WorkbookData data;
    QString error;
    ASSERT_TRUE(XlsxImporter::read(path, &data, &error)) << error.toStdString();
    struct Expected
    {
        const char *cell;
        QString formula;
        QString text;
    };
    // Kept formulas come back with a leading "="; an empty formula means only the cached text is
    // kept.
    const Expected cells[] = {
        {"B1", u"=A1*3"_s, u"6"_s},
        {"C1", QString(), u"合格"_s},    // a function our engine lacks: the file's result stays
        {"D1", u"=1/0"_s, u"#DIV/0!"_s}, // the file's own error result is honest
        {"E1", u"=A1+1"_s, u"3"_s},
        {"E2", u"=A2+1"_s, u"6"_s}, // a shared formula, shifted one row
    };
    for (const Expected &e : cells) {
        SCOPED_TRACE(e.cell);
        EXPECT_EQ(cellAt(data, 0, e.cell).formula.toStdString(), e.formula.toStdString());
        EXPECT_EQ(cellAt(data, 0, e.cell).text.toStdString(), e.text.toStdString());
    }
}

TEST(ExcelImport, picksTheReaderByContentAndRefusesEncryptedPackages)
{
    QTemporaryDir dir;
    // An .xlsx saved under an .xls name still imports.
    const QString misnamed = dir.filePath(u"really-xlsx.xls"_s);
    // The suffix says .xls while the bytes are a zip, so only a reader picked by content can
    // import it.
    ASSERT_TRUE(QFile::copy(corpusFile("xlsx/poi-49273.xlsx"), misnamed));
    WorkbookData data;
    QString error;
    ASSERT_TRUE(ExcelImporter::read(misnamed, &data, &error)) << error.toStdString();
    EXPECT_EQ(cellAt(data, 0, "Q1").text, u"合并单元格"_s);

    // A compound file holding an EncryptedPackage stream is an encrypted .xlsx.
    QByteArray cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // 8 + 504 = 512 bytes: the first header block, otherwise zero.
    cfb.append(QByteArray(504, '\0'));
    // u"EncryptedPackage" is 16 UTF-16 code units, so 32 bytes copy the name without its
    // terminator.
    cfb.append(QByteArray(reinterpret_cast<const char *>(u"EncryptedPackage"), 32));
    cfb.append(QByteArray(1024, '\0'));
    const QString encrypted = dir.filePath(u"locked.xlsx"_s);
    QFile file(encrypted);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cfb);
    file.close();
    // The read must fail with a message about password protection, not a general format error.
    EXPECT_FALSE(ExcelImporter::read(encrypted, &data, &error));
    EXPECT_TRUE(error.contains(u"密码保护"_s)) << error.toStdString();
}

// A merge over millions of empty cells is left out with a note; more merges than a sheet may hold
// refuse the file.
TEST(XlsxImport, leavesOversizedMergesOutAndRefusesTooManyMerges)
{
    QTemporaryDir dir;
    // Each package holds one inline-string cell in A1 and the given mergeCell elements.
    auto package = [&](const QString &name, const QByteArray &merges) {
        const QByteArray sheet =
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>资产负债表</t></is></c></row></sheetData><mergeCells>)" +
            merges + "</mergeCells></worksheet>";
        return writePackage(dir, name,
                            {{u"xl/workbook.xml"_s, WorkbookXml},
                             {u"xl/_rels/workbook.xml.rels"_s, WorkbookRels},
                             {u"xl/worksheets/sheet1.xml"_s, sheet}});
    };
    WorkbookData data;
    QString error;
    QStringList notes;
    // A1:IV49409 covers millions of cells and is only noted, while B2:C3 stays a merge; the read
    // as a whole succeeds.
    ASSERT_TRUE(XlsxImporter::read(
        package(u"huge.xlsx"_s, R"(<mergeCell ref="A1:IV49409"/><mergeCell ref="B2:C3"/>)"), &data, &error,
        &notes))
        << error.toStdString();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(u"A1:IV49409"_s)) << notes[0].toStdString();
    // CellRange(2, 2, 3, 3) is B2:C3, the only merge that must remain.
    EXPECT_EQ(data.sheets[0].merges(), QList<CellRange>{CellRange(2, 2, 3, 3)});
    // The dropped merge must not widen the sheet either. B2:C3 alone gives 4 rows and 4 columns,
    // one past its last row and column.
    EXPECT_EQ(data.sheets[0].rowCount(), 4);
    EXPECT_EQ(data.sheets[0].colCount(), 4);

    QByteArray many;
    // The loop runs MaxMerges + 1 times, one more merge than allowed. Each merge spans two
    // adjacent cells and 128 fit per row, so no two overlap. For example, i = 129 gives the pair
    // starting at 3 and ending at 4, on row 2 + 1 = 3.
    for (int i = 0; i <= Sheet::MaxMerges; ++i)
        many += "<mergeCell ref=\"" + CellName::name(1 + (i % 128) * 2, 2 + i / 128).toLatin1() + ':' +
                CellName::name(2 + (i % 128) * 2, 2 + i / 128).toLatin1() + "\"/>";
    // As in the refusal cases, the target starts as a new workbook and must come back unchanged
    // after the read is refused.
    data = WorkbookData::newWorkbook();
    const WorkbookData before = data;
    EXPECT_FALSE(XlsxImporter::read(package(u"many.xlsx"_s, many), &data, &error));
    EXPECT_TRUE(error.contains(u"合并区域超过 20000 个"_s)) << error.toStdString();
    EXPECT_EQ(data, before);
}
