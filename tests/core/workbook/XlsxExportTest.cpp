/*
 * Checks the .xlsx exporter by writing a form-like workbook to a temporary file and reading it
 * back with XlsxImporter. Values, formulas, labels, merges, borders, fonts, colours, alignment,
 * sizes, pictures and print settings are then compared with the source. Other tests cover
 * exporting one chosen sheet and refusing a wrong extension, a missing sheet or a missing folder
 * without touching an existing file. The last test covers the rules that turn labels into sheet
 * names the format accepts.
 */
#include "ExcelCorpus.h"
#include "WorkbookFixtures.h"

#include "core/workbook/SheetGeometry.h"
#include "core/workbook/XlsxExporter.h"
#include "core/workbook/XlsxImporter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// A form: texts, numbers, a formula, a date, every border style, fonts, colours, alignment,
// merges, sizes, a cell picture and a floating picture, print settings; plus a second sheet.
WorkbookData formWorkbook()
{
    WorkbookData data;
    data.fonts = {u"宋体"_s, u"黑体"_s, u"隶书"_s};
    data.palette = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 160), qRgb(0, 0, 0)};
    data.images = {pngBytes(40, 20, qRgb(0, 160, 0)), pngBytes(30, 30, qRgb(200, 0, 200))};
    // Counts of 9 columns and 13 rows; the size test checks columns 1 to 8 and rows 1 to 12.
    Sheet sheet(u"检验批/记录"_s, 9, 13); // "/" is not allowed in Excel sheet names
    sheet.setColumnWidth(1, 120);
    sheet.setColumnWidth(3, 45);
    sheet.setColumnWidth(7, 0); // hidden
    sheet.setRowHeight(1, 40);
    // Height 0 hides row 5 the same way a zero width hides column 7.
    sheet.setRowHeight(5, 0);
    // Places a cell by an A1-style reference converted with position.
    auto put = [&](const char *name, const Cell &cell) {
        const CellPos pos = position(name);
        sheet.setCell(pos.col, pos.row, cell);
    };
    Cell title;
    title.text = u"钢筋安装工程检验批质量验收记录"_s;
    title.format.font = 1;
    title.format.fontSize = 16;
    title.format.fontStyle = CellFormat::Bold | CellFormat::Underline;
    title.format.alignment = CellFormat::AlignHCenter | CellFormat::AlignVCenter;
    put("A1", title);
    sheet.merge(CellRange(1, 1, 6, 1));

    // These texts look numeric or formula-like but must survive as written: leading zeros, a
    // trailing zero, a negative, an exponent, and text starting with = that is not a formula. The
    // reimport test compares them character for character.
    const QStringList texts = {u"12.5"_s,  u"01502200"_s, u"1.50"_s,      u"-3"_s,
                               u"1e-07"_s, u"施工单位"_s, u"=A1 是文字"_s};
    // They fill column 1 from row 2 downward.
    for (int i = 0; i < texts.size(); ++i) {
        Cell c;
        c.text = texts[i];
        sheet.setCell(1, 2 + i, c);
    }
    Cell formula;
    formula.formula = u"=A2*2"_s;
    formula.text = u"25"_s;
    put("B2", formula);
    Cell textFormula;
    textFormula.formula = u"=IF(A2>1,\"合格\",\"不合格\")"_s;
    textFormula.text = u"合格"_s;
    put("B3", textFormula);
    Cell date;
    date.text = u"2024-05-01"_s;
    date.format.formatCode = CellFormat::DateFormat;
    put("B4", date);

    // Every line style on one side each, coloured and not.
    for (int style = 1; style <= 6; ++style) {
        // Column 3, rows 3 to 8, one line style per row. Left and bottom have no colour, top uses
        // palette entry 0, and right uses palette entry 1.
        Cell boxed;
        boxed.text = QString::number(style);
        boxed.format.border(BorderSide::Left) = {style, -1};
        boxed.format.border(BorderSide::Top) = {style, 0};
        boxed.format.border(BorderSide::Right) = {style, 1};
        boxed.format.border(BorderSide::Bottom) = {style, -1};
        sheet.setCell(3, 2 + style, boxed);
    }
    Cell slashed;
    slashed.format.diagonalDown = {1, -1};
    put("D2", slashed);
    Cell crossed;
    crossed.format.diagonalUp = {2, 0};
    crossed.format.diagonalDown = {2, 0};
    put("D3", crossed);

    Cell styled;
    styled.text = u"隶书斜体"_s;
    styled.format.font = 2;
    styled.format.fontSize = 10.5;
    styled.format.fontStyle = CellFormat::Italic | CellFormat::StrikeOut;
    styled.format.textColor = 1;
    styled.format.backColor = 2;
    styled.format.alignment = CellFormat::AlignRight | CellFormat::AlignTop;
    styled.format.wrap = true;
    put("E2", styled);
    Cell shrunk;
    shrunk.text = u"缩小字体填充"_s;
    shrunk.format.shrinkToFit = true;
    shrunk.format.alignment = CellFormat::AlignLeft | CellFormat::AlignBottom;
    put("E3", shrunk);
    Cell black;
    black.text = u"black on black"_s;
    black.format.backColor = 3; // RGB 0 is a colour too, not "none"
    put("E4", black);

    // A merged range with an outline: edge cells carry the borders.
    sheet.merge(CellRange(6, 3, 8, 5));
    // Only sides on the outline of columns 6 to 8, rows 3 to 5 get style 2; inner sides get style
    // 0, and only the top-left cell holds text.
    for (int row = 3; row <= 5; ++row)
        for (int col = 6; col <= 8; ++col) {
            Cell edge;
            if (col == 6 && row == 3)
                edge.text = u"合并"_s;
            edge.format.border(BorderSide::Left) = {col == 6 ? 2 : 0, -1};
            edge.format.border(BorderSide::Right) = {col == 8 ? 2 : 0, -1};
            edge.format.border(BorderSide::Top) = {row == 3 ? 2 : 0, -1};
            edge.format.border(BorderSide::Bottom) = {row == 5 ? 2 : 0, -1};
            sheet.setCell(col, row, edge);
        }

    Cell pictured;
    // Picture 0 (40 x 20) is fitted and centred in A10; the reimport test expects it back as a
    // floating picture.
    pictured.image = {0, CellImage::Fit, CellImage::Center, CellImage::Center};
    put("A10", pictured);
    // The floating seal shows picture 1, anchored at column 2, row 9, offset 10 and 6, sized 60 x
    // 60, matching the fields the picture test reads back.
    sheet.addFloatingImage({u"seal"_s, 1, 2, 9, 10, 6, 60, 60});

    PrintSettings print;
    print.margins = {100, 120, 140, 160};
    print.orientation = PrintSettings::Landscape;
    print.scale = 0.8;
    print.paperSize = 8; // A3
    sheet.setPrintSettings(print);
    data.sheets.append(sheet);

    Sheet second(u"检验批/记录"_s, 4, 4); // the same label: must become unique
    Cell plain;
    plain.text = u"第二页"_s;
    second.setCell(2, 2, plain);
    data.sheets.append(second);
    return data;
}

WorkbookData roundTrip(const WorkbookData &data, const XlsxExporter::Options &options = {})
{
    // The temporary directory and its file are removed when this returns; the reimported data is
    // already in memory by then. EXPECT rather than ASSERT lets the function return after a failed
    // write or read.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.xlsx"_s);
    QString error;
    EXPECT_TRUE(XlsxExporter::write(path, data, options, &error)) << error.toStdString();
    WorkbookData back;
    EXPECT_TRUE(XlsxImporter::read(path, &back, &error)) << error.toStdString();
    return back;
}

} // namespace

TEST(XlsxExport, reimportKeepsValuesFormulasAndLabels)
{
    const WorkbookData data = formWorkbook();
    const WorkbookData back = roundTrip(data);
    ASSERT_EQ(back.sheets.size(), 2);
    // Both labels contain /, which becomes _; the repeated second label gets the suffix (2).
    EXPECT_EQ(back.sheets[0].label(), u"检验批_记录"_s);
    EXPECT_EQ(back.sheets[1].label(), u"检验批_记录 (2)"_s);
    // Every used cell of both source sheets must reimport with the same text and formula at the
    // same position.
    for (const Sheet *sheet : {&data.sheets[0], &data.sheets[1]}) {
        const int index = sheet == &data.sheets[0] ? 0 : 1;
        for (const CellPos &pos : sheet->usedCells()) {
            SCOPED_TRACE(std::to_string(index) + ": " + std::to_string(pos.col) + "," +
                         std::to_string(pos.row));
            const Cell &expected = sheet->cell(pos.col, pos.row);
            const Cell &actual = back.sheets[index].cell(pos.col, pos.row);
            EXPECT_EQ(actual.text.toStdString(), expected.text.toStdString());
            EXPECT_EQ(actual.formula.toStdString(), expected.formula.toStdString());
        }
    }
    EXPECT_EQ(back.sheets[1].cell(2, 2).text, u"第二页"_s);
}

TEST(XlsxExport, reimportKeepsMergesBordersAndLook)
{
    const WorkbookData data = formWorkbook();
    const WorkbookData back = roundTrip(data);
    const Sheet &sheet = data.sheets[0];
    const Sheet &again = back.sheets[0];
    QList<CellRange> merges = again.merges();
    // Each source merge must come back, and the matching count rules out extra ones.
    EXPECT_EQ(merges.size(), sheet.merges().size());
    for (const CellRange &m : sheet.merges())
        EXPECT_TRUE(merges.contains(m)) << m.col1 << "," << m.row1;

    for (const CellPos &pos : sheet.usedCells()) {
        SCOPED_TRACE(std::to_string(pos.col) + "," + std::to_string(pos.row));
        const CellFormat &e = sheet.cell(pos.col, pos.row).format;
        const CellFormat &a = again.cell(pos.col, pos.row).format;
        for (BorderSide side : {BorderSide::Left, BorderSide::Top, BorderSide::Right, BorderSide::Bottom,
                                BorderSide::DiagonalUp, BorderSide::DiagonalDown}) {
            EXPECT_EQ(a.border(side).lineStyle, e.border(side).lineStyle) << int(side);
            // Colours are compared as RGB through each workbook's own palette, since palette
            // indexes need not match between the two workbooks.
            EXPECT_EQ(rgbOf(back, a.border(side).color), rgbOf(data, e.border(side).color)) << int(side);
        }
        EXPECT_EQ(rgbOf(back, a.textColor), rgbOf(data, e.textColor));
        // A set background must stay set even when its colour is black, palette entry 3 in the
        // source.
        EXPECT_EQ(a.backColor >= 0, e.backColor >= 0);
        EXPECT_EQ(rgbOf(back, a.backColor), rgbOf(data, e.backColor));
        // Unset fonts and sizes are written as the defaults, 宋体 10 pt.
        EXPECT_EQ(fontOf(back, again.cell(pos.col, pos.row)), e.font >= 0 ? data.fonts[e.font] : u"宋体"_s);
        EXPECT_EQ(a.fontSize, e.fontSize > 0 ? e.fontSize : 10);
        EXPECT_EQ(a.fontStyle, e.fontStyle);
        // Vertically middle is the model's default and is written out explicitly.
        const int vertical = e.alignment & CellFormat::VerticalMask;
        // For example, E2's AlignRight | AlignTop comes back as written, while a cell with no
        // vertical bits comes back with AlignVCenter added.
        EXPECT_EQ(a.alignment, (e.alignment & CellFormat::HorizontalMask) |
                                   (vertical ? vertical : CellFormat::AlignVCenter));
        EXPECT_EQ(a.wrap, e.wrap);
        EXPECT_EQ(a.shrinkToFit, e.shrinkToFit);
    }
}

TEST(XlsxExport, reimportKeepsSizesPicturesAndPrintSettings)
{
    const WorkbookData data = formWorkbook();
    const WorkbookData back = roundTrip(data);
    const Sheet &sheet = data.sheets[0];
    const Sheet &again = back.sheets[0];
    // Widths and heights must match exactly, including the zero width of column 7 and the zero
    // height of row 5.
    for (int col = 1; col <= 8; ++col)
        EXPECT_EQ(again.columnWidth(col), sheet.columnWidth(col)) << "column " << col;
    for (int row = 1; row <= 12; ++row)
        EXPECT_EQ(again.rowHeight(row), sheet.rowHeight(row)) << "row " << row;

    // The cell picture comes back as a floating picture over its cell, where the painter puts it:
    // 40 x 20 fitted into 120 x 22 is 44 x 22, centred.
    const SheetGeometry geometry(again);
    // Two floating pictures: the seal, and the one made from A10's cell picture.
    ASSERT_EQ(again.floatingImages().size(), 2);
    const FloatingImage *seal = again.floatingImage(u"seal"_s);
    ASSERT_NE(seal, nullptr);
    EXPECT_EQ(seal->col, 2);
    EXPECT_EQ(seal->row, 9);
    EXPECT_NEAR(seal->x, 10, 1);
    EXPECT_NEAR(seal->y, 6, 1);
    EXPECT_NEAR(seal->width, 60, 1);
    EXPECT_NEAR(seal->height, 60, 1);
    // The seal's picture bytes must be the source's image 1, unchanged.
    EXPECT_EQ(back.images[seal->imageIndex], data.images[1]);
    // The converted cell picture is whichever entry is not the seal.
    const FloatingImage &cellPicture =
        again.floatingImages()[0].name == u"seal"_s ? again.floatingImages()[1] : again.floatingImages()[0];
    const QRect cellRect = geometry.cellRect(1, 10);
    // Absolute rectangle: the anchor cell's top-left plus the picture's offset, with its stored
    // size.
    const QRect placed(geometry.cellRect(cellPicture.col, cellPicture.row).topLeft() +
                           QPoint(cellPicture.x, cellPicture.y),
                       QSize(cellPicture.width, cellPicture.height));
    // Fitting 40 x 20 into 120 x 22 uses the smaller scale, 22 / 20 = 1.1 rather than 120 / 40 =
    // 3, which gives 44 x 22. The full height puts the picture's top on the cell's top.
    EXPECT_NEAR(placed.width(), 44, 1);
    EXPECT_NEAR(placed.height(), 22, 1);
    EXPECT_NEAR(placed.center().x(), cellRect.center().x(), 1);
    EXPECT_NEAR(placed.top(), cellRect.top(), 1);

    EXPECT_EQ(again.printSettings(), sheet.printSettings());
}

TEST(XlsxExport, writesOneSheetOnRequestAndRefusesBadTargets)
{
    const WorkbookData data = formWorkbook();
    XlsxExporter::Options second;
    // Options::sheet picks the source sheet by index, and only that sheet is written.
    second.sheet = 1;
    const WorkbookData back = roundTrip(data, second);
    ASSERT_EQ(back.sheets.size(), 1);
    EXPECT_EQ(back.sheets[0].cell(2, 2).text, u"第二页"_s);

    QTemporaryDir dir;
    QString error;
    // An .xls target is refused before anything is written, and the error names the expected
    // extension.
    EXPECT_FALSE(XlsxExporter::write(dir.filePath(u"old.xls"_s), data, &error));
    EXPECT_TRUE(error.contains(u".xlsx"_s));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"old.xls"_s)));
    XlsxExporter::Options missing;
    missing.sheet = 7;
    // Sheet 7 does not exist in a two-sheet workbook; the next case fails on a folder that was
    // never created.
    EXPECT_FALSE(XlsxExporter::write(dir.filePath(u"x.xlsx"_s), data, missing, &error));
    EXPECT_FALSE(XlsxExporter::write(dir.filePath(u"no/such/folder/x.xlsx"_s), data, &error));
    EXPECT_FALSE(error.isEmpty());

    // A failed export leaves an existing file as it was.
    const QString existing = dir.filePath(u"keep.xlsx"_s);
    ASSERT_TRUE(XlsxExporter::write(existing, data, &error));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // This fails on the missing sheet after a good write; the file must still hold the bytes from
    // that write.
    EXPECT_FALSE(XlsxExporter::write(existing, data, missing, &error));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST(XlsxExport, sheetNamesAreMadeAcceptableToExcel)
{
    struct Case
    {
        QString label;
        QString expected;
    };
    const Case cases[] = {
        {u"第1页"_s, u"第1页"_s},
        {u"a[b]:c*d?e/f\\g"_s, u"a_b__c_d_e_f_g"_s},
        {u"'quoted"_s, u"_quoted"_s},
        {u""_s, u"Sheet"_s},
        {u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三"_s,
         u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"_s},
    };
    for (const Case &c : cases) {
        // A fresh list per case keeps earlier names from causing suffixes.
        QStringList taken;
        EXPECT_EQ(XlsxExporter::sheetName(c.label, &taken), c.expected) << c.label.toStdString();
    }
    QStringList taken;
    // Each call records its result in taken, so repeats of one label get the suffixes (2) and (3).
    EXPECT_EQ(XlsxExporter::sheetName(u"表"_s, &taken), u"表"_s);
    EXPECT_EQ(XlsxExporter::sheetName(u"表"_s, &taken), u"表 (2)"_s);
    EXPECT_EQ(XlsxExporter::sheetName(u"表"_s, &taken), u"表 (3)"_s);
}
