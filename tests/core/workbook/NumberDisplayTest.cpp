// Imported forms read as in Excel: number formats applied wherever a value is shown (the grid and
// the printout paint through SheetPainter::displayText), kept in the .cll file and in the .xlsx
// export; and the pictures of .xls files.
#include "ExcelCorpus.h"

#include "core/workbook/ExcelNumberFormat.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/WorkbookCodec.h"
#include "core/workbook/XlsImporter.h"
#include "core/workbook/XlsxExporter.h"
#include "core/workbook/XlsxImporter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

QString shown(const WorkbookData &data, int sheet, const char *cell)
{
    return SheetPainter::displayText(cellAt(data, sheet, cell));
}

} // namespace

// The file states the text each value shows (column F beside the value in E).
TEST(NumberDisplay, showsTheCorpusValuesAsTheirFormatsSay)
{
    const WorkbookData data = imported<XlsxImporter>("xlsx/easyexcel-dataformat.xlsx");
    const char *rows[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"};
    for (const char *row : rows) {
        const QByteArray value = QByteArray("E") + row;
        const QByteArray expected = QByteArray("F") + row;
        SCOPED_TRACE(value.constData());
        EXPECT_EQ(shown(data, 0, value.constData()).trimmed().toStdString(),
                  cellAt(data, 0, expected.constData()).text.toStdString())
            << cellAt(data, 0, value.constData()).format.numberFormat.toStdString();
    }
    // The value itself stays as it was: only its display follows the format.
    EXPECT_EQ(cellAt(data, 0, "E3").text, u"1.1111"_s);
    EXPECT_EQ(cellAt(data, 0, "E3").format.numberFormat, u"0.00%"_s);

    // poi-49273: H1 = 0.5 under "# ?/?"; the long date E1 and the Chinese time F1.
    const WorkbookData catalogue = imported<XlsxImporter>("xlsx/poi-49273.xlsx");
    EXPECT_EQ(shown(catalogue, 0, "H1"), u"1/2"_s);
    EXPECT_EQ(shown(catalogue, 0, "E1"), u"2010年3月21日"_s);
    EXPECT_EQ(shown(catalogue, 0, "F1"), u"13时20分01秒"_s);
    // xlrd-Formate.xls: B2 38406 as DD/MM/YYYY, B4 0.27361 as HH:MM.
    const WorkbookData formate = imported<XlsImporter>("xls/xlrd-Formate.xls");
    EXPECT_EQ(shown(formate, 0, "B2"), u"23/02/2005"_s);
    EXPECT_EQ(shown(formate, 0, "B4"), u"06:34"_s);
}

TEST(NumberDisplay, appliesSectionsSeparatorsDecimalsAndCurrencies)
{
    struct Case
    {
        double value;
        QString code;
        QString expected;
    };
    const Case cases[] = {
        {1234567.891, u"#,##0.00"_s, u"1,234,567.89"_s},
        {-1234.5, u"#,##0.00"_s, u"-1,234.50"_s},
        {-1234.5, u"#,##0.00;(#,##0.00)"_s, u"(1,234.50)"_s},
        {0, u"0.00;-0.00;\"-\""_s, u"-"_s},
        {-0.001, u"0.00"_s, u"0.00"_s}, // no sign when it rounds to zero
        {0.5, u"0%"_s, u"50%"_s},
        {0.125, u"0.0%"_s, u"12.5%"_s},
        {2.5, u"0"_s, u"3"_s}, // half away from zero
        {-2.5, u"0"_s, u"-3"_s},
        {1.005, u"0.00"_s, u"1.01"_s}, // decimal, not binary, rounding
        {0.5, u"#.##"_s, u".5"_s},
        {3.1, u"0.000"_s, u"3.100"_s},
        {1234.5, u"\"￥\"#,##0.00"_s, u"￥1,234.50"_s},
        {-1234.5, u"\"¥\"#,##0.00;\"¥\"-#,##0.00"_s, u"¥-1,234.50"_s},
        {1234.5, u"[$￥-804]#,##0.00"_s, u"￥1,234.50"_s},
        {1234.5, u"#,##0.00\"元\""_s, u"1,234.50元"_s},
        {12345678, u"#,##0,\"千\""_s, u"12,346千"_s},
        {12345, u"0.00E+00"_s, u"1.23E+04"_s},
        {0.00012, u"0.0E+0"_s, u"1.2E-4"_s},
        {2.75, u"# ?/?"_s, u"2 3/4"_s},
        {0.333, u"?/??"_s, u"1/3"_s},
        {42, u"[Red]0.0"_s, u"42.0"_s},
        {42, u"@"_s, u"42"_s},
        {42, u"General"_s, u"42"_s},
        {45000, u"yyyy\"年\"m\"月\"d\"日\""_s, u"2023年3月15日"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(ExcelNumberFormat::displayText(c.value, c.code).toStdString(), c.expected.toStdString());
    }
    // Text in a formatted cell is shown as written.
    Cell text;
    text.text = u"合格"_s;
    text.format.numberFormat = u"0.00"_s;
    EXPECT_EQ(SheetPainter::displayText(text), u"合格"_s);
    // A text-format cell keeps its leading zero (easyexcel t02 B3 "01502200" under "@").
    const WorkbookData t02 = imported<XlsxImporter>("xlsx/easyexcel-compatibility-t02.xlsx");
    EXPECT_EQ(shown(t02, 0, "B3"), u"01502200"_s);
}

TEST(NumberDisplay, formatCodesSurviveTheCllFileAndTheXlsxExport)
{
    WorkbookData data = WorkbookData::newWorkbook();
    Cell cell;
    cell.text = u"0.256"_s;
    cell.format.numberFormat = u"0.0%"_s;
    data.sheets[0].setCell(1, 1, cell);

    WorkbookData decoded;
    QString error;
    ASSERT_TRUE(WorkbookCodec::decode(WorkbookCodec::encode(data), &decoded, &error)) << error.toStdString();
    EXPECT_EQ(decoded.sheets[0].cell(1, 1).format.numberFormat, u"0.0%"_s);

    QTemporaryDir folder;
    const QString path = folder.filePath(u"out.xlsx"_s);
    ASSERT_TRUE(XlsxExporter::write(path, data, &error)) << error.toStdString();
    WorkbookData reread;
    ASSERT_TRUE(XlsxImporter::read(path, &reread, &error)) << error.toStdString();
    EXPECT_EQ(reread.sheets[0].cell(1, 1).text, u"0.256"_s);
    EXPECT_EQ(reread.sheets[0].cell(1, 1).format.numberFormat, u"0.0%"_s);
    EXPECT_EQ(SheetPainter::displayText(reread.sheets[0].cell(1, 1)), u"25.6%"_s);
}

// The .xls twin holds the same two pictures as the .xlsx, split across drawing-group records.
TEST(XlsPictures, readsTheBlipsOfTheDrawingGroupAtTheirAnchors)
{
    const WorkbookData xls = imported<XlsImporter>("xls/calamine-picture.xls");
    const WorkbookData xlsx = imported<XlsxImporter>("xlsx/calamine-picture.xlsx");
    ASSERT_EQ(xls.sheets.size(), 2);
    for (int sheet = 0; sheet < 2; ++sheet) {
        SCOPED_TRACE(sheet);
        ASSERT_EQ(xls.sheets[sheet].floatingImages().size(), 1);
        const FloatingImage &ours = xls.sheets[sheet].floatingImages().first();
        const FloatingImage &twin = xlsx.sheets[sheet].floatingImages().first();
        ASSERT_TRUE(xls.hasImage(ours.imageIndex));
        EXPECT_EQ(xls.images[ours.imageIndex], xlsx.images[twin.imageIndex]); // byte for byte
        EXPECT_FALSE(QImage::fromData(xls.images[ours.imageIndex]).isNull());
        EXPECT_EQ(ours.col, twin.col);
        EXPECT_EQ(ours.row, twin.row);
        EXPECT_GT(ours.width, 0);
        EXPECT_GT(ours.height, 0);
    }
    EXPECT_TRUE(xls.images[xls.sheets[0].floatingImages().first().imageIndex].startsWith("\xff\xd8"));
    EXPECT_TRUE(xls.images[xls.sheets[1].floatingImages().first().imageIndex].startsWith("\x89PNG"));
}

// A picture the image readers cannot show (a metafile, here a damaged PNG) is left out with a
// note naming it; the other picture and the cells still come in.
TEST(XlsPictures, anUnreadablePictureIsLeftOutWithANote)
{
    QFile source(corpusFile("xls/calamine-picture.xls"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    const qsizetype png = bytes.indexOf("\x89PNG\r\n\x1a\n");
    ASSERT_GT(png, 0);
    bytes.replace(png, 8, QByteArray(8, 'x'));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"metafile.xls"_s);
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes);
    damaged.close();

    WorkbookData data;
    QString error;
    QStringList notes;
    ASSERT_TRUE(XlsImporter::read(path, &data, &error, &notes)) << error.toStdString();
    EXPECT_EQ(data.sheets[0].floatingImages().size(), 1);
    EXPECT_TRUE(data.sheets[1].floatingImages().isEmpty());
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().contains(u"已略过"_s)) << notes.first().toStdString();
}
