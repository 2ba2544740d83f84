/*
 * Exercises PdfExporter::write end to end. Helpers build a two-sheet workbook of identical 20 x 60
 * forms, one portrait and one landscape. The tests write it to a temporary folder and read it back
 * with QPdfDocument. Page counts and orientation are checked from page sizes, the font from the
 * raw bytes, and the margins from a page rasterised at 96 dpi and scanned for dark pixels. The
 * text layer is checked by comparing the extracted text line by line with the cell texts.
 */
#include "core/workbook/PdfExporter.h"
#include "core/workbook/WorkbookData.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

// A 20 x 60 form (1600 x 1800 px: six A4 portrait pages) with a Chinese title in 宋体.
Sheet form(const QString &label, int orientation = PrintSettings::Portrait)
{
    // The counts are one past the last index in use, since the loops below run columns 1..20 and
    // rows 1..60.
    Sheet sheet(label, 21, 61);
    for (int col = 1; col <= 20; ++col)
        sheet.setColumnWidth(col, 80);
    for (int row = 1; row <= 60; ++row)
        sheet.setRowHeight(row, 30);
    Cell title;
    title.text = u"检验批质量验收记录"_s;
    title.format.font = 0;
    title.format.fontSize = 20;
    sheet.setCell(1, 1, title);
    // The title spans columns 1 to 6 of row 1, 6 x 80 = 480 px wide, which is the width the margin
    // test scans.
    sheet.merge(CellRange(1, 1, 6, 1));
    Cell last;
    last.text = u"止"_s;
    // Text in the far corner makes the whole 1600 x 1800 px grid part of what is printed.
    sheet.setCell(20, 60, last);
    PrintSettings print;
    print.orientation = orientation;
    sheet.setPrintSettings(print);
    return sheet;
}

WorkbookData twoSheets()
{
    WorkbookData data;
    data.fonts = {u"宋体"_s};
    // The landscape sheet is placed last, so in every case below the final page is landscape.
    data.sheets = {form(u"第1页"_s), form(u"第2页"_s, PrintSettings::Landscape)};
    return data;
}

// A page rendered at 96 dpi onto white paper.
QImage render(QPdfDocument &doc, int page)
{
    const QSizeF points = doc.pagePointSize(page);
    // 72 points make 96 px, so an A4 page of about 595 x 842 pt becomes about 793 x 1123 px.
    const QSize size = (points * 96.0 / 72.0).toSize();
    QImage image(size, QImage::Format_RGB32);
    // The image is filled with white first, so parts of the rendered page left transparent count
    // as paper in ink().
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawImage(0, 0, doc.render(page, size));
    return image;
}

int ink(const QImage &image, const QRect &rect)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

} // namespace

TEST(PdfExport, writesEveryPageOfEverySheetOrOneSheet)
{
    QTemporaryDir dir;
    const WorkbookData data = twoSheets();
    struct Case
    {
        const char *name;
        int sheet;
        int pages;
    };
    // Portrait: 3 x 2 pages; landscape: 2 x 3 pages.
    const Case cases[] = {{"all sheets", -1, 12}, {"second sheet", 1, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + u".pdf"_s);
        PdfExporter::Options options;
        // -1 writes every sheet (6 + 6 = 12 pages), while 1 writes only the landscape sheet (6
        // pages).
        options.sheet = c.sheet;
        const PdfExporter::Result result = PdfExporter::write(path, data, options);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.pageCount, c.pages);
        QPdfDocument doc;
        ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
        EXPECT_EQ(doc.pageCount(), c.pages);
        const QSizeF last = doc.pagePointSize(doc.pageCount() - 1);
        EXPECT_GT(last.width(), last.height()); // the landscape sheet comes last
    }
}

TEST(PdfExport, embedsTheChineseFontAndHonoursTheMargins)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"form.pdf"_s);
    WorkbookData data = twoSheets();
    // Only the portrait form remains, so page 0 starts with its title at the top-left.
    data.sheets.removeLast();
    ASSERT_TRUE(PdfExporter::write(path, data).ok);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("/FontFile2"));     // an embedded font program
    EXPECT_TRUE(bytes.contains("NotoSerifCJKsc")); // 宋体 drawn with the CJK serif face

    QPdfDocument doc;
    ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
    const QImage page = render(doc, 0);
    // The title starts at the left and top margins: 15 mm and 20 mm (57 and 76 px).
    EXPECT_GT(ink(page, QRect(57, 76, 480, 30)), 200);
    // No ink at all may appear in the top 72 px, a few pixels of slack above the 76 px margin;
    // likewise 53 px against 57 px on the left.
    EXPECT_EQ(ink(page, QRect(0, 0, page.width(), 72)), 0);
    EXPECT_EQ(ink(page, QRect(0, 0, 53, page.height())), 0);
}

TEST(PdfExport, emptyWorkbookGivesOneBlankPageAndBadTargetsFailCleanly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"empty.pdf"_s);
    // The test expects a new, empty workbook to still yield a PDF with exactly one page.
    const PdfExporter::Result empty = PdfExporter::write(path, WorkbookData::newWorkbook());
    ASSERT_TRUE(empty.ok);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
    EXPECT_EQ(doc.pageCount(), 1);

    const PdfExporter::Result noFolder = PdfExporter::write(dir.filePath(u"missing/x.pdf"_s), twoSheets());
    EXPECT_FALSE(noFolder.ok);
    EXPECT_FALSE(noFolder.error.isEmpty());

    PdfExporter::Options badSheet;
    // Sheet 5 is out of range for two sheets, so the call fails and no file may be left at the
    // target path.
    badSheet.sheet = 5;
    const PdfExporter::Result bad = PdfExporter::write(dir.filePath(u"bad.pdf"_s), twoSheets(), badSheet);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"bad.pdf"_s)));
}

// Copying, searching and extracting text give the cells' texts: Han characters that the fonts
// share with radicals, digits after Latin letters, full-width punctuation and spaces, in the
// serif (宋体), sans (黑体) and bold faces.
TEST(PdfExport, theTextLayerReadsAsTheCellTexts)
{
    const QStringList texts = {u"一二三四五 土木工程 人口"_s,     u"混凝土强度 C30 2024-05-01"_s,
                               u"钢筋 HRB400 第3层 0123456789"_s, u"允许偏差／mm：±5～10"_s,
                               u"〈附表〉 合格率 95.5%"_s,        u"黑体 一层 二层 Ⅲ"_s};
    WorkbookData data;
    data.fonts = {u"宋体"_s, u"黑体"_s};
    Sheet sheet(u"表"_s, 2, int(texts.size()) + 1);
    // A 600 px column keeps each text on one line, so each cell becomes one extracted line.
    sheet.setColumnWidth(1, 600);
    for (int row = 1; row <= texts.size(); ++row) {
        Cell cell;
        cell.text = texts[row - 1];
        // Rows 1-3 use font 0 (宋体) and rows 4-6 use font 1 (黑体); row 6 is also bold.
        cell.format.font = row > 3 ? 1 : 0;
        cell.format.fontSize = 12;
        cell.format.fontStyle = row == 6 ? CellFormat::Bold : 0;
        sheet.setCell(1, row, cell);
    }
    data.sheets = {sheet};

    QTemporaryDir dir;
    const QString path = dir.filePath(u"text.pdf"_s);
    const PdfExporter::Result result = PdfExporter::write(path, data);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    QPdfDocument doc;
    ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
    // The extracted text is split on line breaks, empty pieces are dropped and each line is
    // trimmed, so only the characters themselves are compared.
    QStringList lines = doc.getAllText(0).text().split(QRegularExpression(u"[\r\n]+"_s), Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.trimmed();
    EXPECT_EQ(lines, texts) << lines.join(u" | "_s).toStdString();
}
