/*
 * Tests the .xls importer against a corpus of sample files. It checks cell texts (including shared
 * strings split across CONTINUE records and a BIFF5 file), sheet labels, and merges against the
 * same workbook saved as .xlsx. It also checks sizes, fonts, borders and palette colours,
 * agreement with the freexl-based reader on every text that reader reports, and refusal of
 * encrypted, missing and damaged files. The compound-file container reader is checked directly as
 * well, including a corrupted allocation table. Corpus paths and the cellAt, labels, fontOf and
 * rgbOf lookups come from ExcelCorpus.h.
 */
#include "ExcelCorpus.h"

#include "core/workbook/CompoundFile.h"
#include "core/workbook/ExcelImporter.h"
#include "core/workbook/FreexlReader.h"
#include "core/workbook/XlsImporter.h"
#include "core/workbook/XlsxImporter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

WorkbookData importXls(const char *name)
{
    return imported<XlsImporter>(name);
}

QList<CellRange> sortedMerges(const Sheet &sheet)
{
    // Merges are sorted by row1, then col1, row2 and col2, so two importers that list the same
    // merges in a different order still compare equal.
    QList<CellRange> merges = sheet.merges();
    std::sort(merges.begin(), merges.end(), [](const CellRange &a, const CellRange &b) {
        return std::tie(a.row1, a.col1, a.row2, a.col2) < std::tie(b.row1, b.col1, b.row2, b.col2);
    });
    return merges;
}

} // namespace

TEST(XlsImport, readsTheCellTextsOfTheCorpus)
{
    struct Fact
    {
        const char *file;
        int sheet;
        const char *cell;
        QString expected;
    };
    // Each fact names a file, a zero-based sheet index, an A1-style cell reference and the text
    // the importer must produce for that cell.
    const Fact facts[] = {
        {"xls/poi-61287.xls", 0, "A1", u"资产负债表"_s},
        {"xls/poi-61287.xls", 0, "A5", u"编制单位：上海大众汽车石汇销售服务有限公司"_s},
        {"xls/poi-61287.xls", 0, "D5", u"编制日期：2017-06-30"_s},
        {"xls/poi-61287.xls", 0, "H5", u"单位：元"_s},
        {"xls/poi-19599-2.xls", 0, "A1", u"“家家e”业务统计月报"_s},
        {"xls/calamine-merged_range.xls", 0, "C3", u"C3"_s},
        {"xls/calamine-sst_continue.xls", 0, "A136",
         u"New CONTINUE block"_s}, // strings across CONTINUE records
        {"xls/xlrd-Formate.xls", 0, "A2", u"Äcker"_s},
        {"xls/xlrd-Formate.xls", 0, "B2", u"23/02/2005"_s}, // 38406 under DD/MM/YYYY
        {"xls/xlrd-Formate.xls", 1, "C3", u"MERGED CELLS"_s},
        {"xls/poi-testEXCEL_95.xls", 0, "A1",
         u"Sample Excel Worksheet - Numbers and their Squares"_s}, // BIFF5
        {"xls/poi-testEXCEL_95.xls", 0, "B4", u"Number"_s},
        {"xls/poi-testEXCEL_95.xls", 0, "C20", u"225"_s}, // a formula's cached result
        {"xls/poi-testEXCEL_95.xls", 0, "A22",
         u"Written and saved in Microsoft Excel X for Mac Service Release 1.\n"_s},
    };
    for (const Fact &f : facts) {
        SCOPED_TRACE(std::string(f.file) + " " + f.cell);
        const WorkbookData data = importXls(f.file);
        // Compared as std::string so that a failure prints both texts readably.
        EXPECT_EQ(cellAt(data, f.sheet, f.cell).text.toStdString(), f.expected.toStdString());
    }
    // The instructions cell is a long multi-line text, so only its start, end and line count are
    // checked.
    const QString instructions = cellAt(importXls("xls/easyexcel-compatibility-t01.xls"), 0, "A1").text;
    EXPECT_TRUE(instructions.startsWith(u"紧密产品同步执行导入模板\n1、材质：必填，"_s))
        << instructions.left(40).toStdString();
    EXPECT_TRUE(instructions.endsWith(u"删除后将无法正确导入。"_s));
    EXPECT_EQ(instructions.count(u'\n'), 17); // 18 lines
}

TEST(XlsImport, readsSheetLabels)
{
    EXPECT_EQ(labels(importXls("xls/poi-19599-2.xls")), QStringList({u"汇总"_s, u"订阅上行列表"_s}));
    EXPECT_EQ(labels(importXls("xls/xlrd-Formate.xls")),
              QStringList({u"Blätt1"_s, u"ÖÄÜ"_s, u"Blätt3"_s, u"Formate"_s}));
    EXPECT_EQ(labels(importXls("xls/poi-testEXCEL_95.xls")),
              QStringList({u"Feuil1"_s, u"Feuil2"_s, u"Feuil3"_s}));
    EXPECT_EQ(labels(importXls("xls/easyexcel-compatibility-t01.xls")), QStringList({u"产品数据"_s}));
}

TEST(XlsImport, readsTheSameMergesAsTheXlsxTwin)
{
    WorkbookData xlsx;
    QString error;
    ASSERT_TRUE(XlsxImporter::read(corpusFile("xlsx/calamine-merged_range.xlsx"), &xlsx, &error));
    // The .xlsx twin is the reference: merges, the height of row 1 and four cell texts must match
    // sheet by sheet.
    const WorkbookData xls = importXls("xls/calamine-merged_range.xls");
    ASSERT_EQ(xls.sheets.size(), xlsx.sheets.size());
    for (int sheet = 0; sheet < xls.sheets.size(); ++sheet) {
        SCOPED_TRACE(sheet);
        EXPECT_EQ(sortedMerges(xls.sheets[sheet]), sortedMerges(xlsx.sheets[sheet]));
        // Heights are pixels at 15 twips each: 345 / 15 = 23. The other twip figures in this file
        // follow the same rule, for example 5880 / 15 = 392.
        EXPECT_EQ(xls.sheets[sheet].rowHeight(1), 23); // 345 twips
        for (const char *cell : {"A1", "C1", "E3", "H4"})
            EXPECT_EQ(cellAt(xls, sheet, cell).text, cellAt(xlsx, sheet, cell).text) << cell;
    }
}

TEST(XlsImport, readsTheLookOfBiff8Sheets)
{
    const WorkbookData balance = importXls("xls/poi-61287.xls");
    const Sheet &sheet = balance.sheets[0];
    for (const CellRange &range : {CellRange(1, 1, 8, 3), CellRange(1, 5, 3, 5), CellRange(4, 5, 6, 5),
                                   CellRange(1, 40, 3, 40), CellRange(4, 40, 5, 40), CellRange(7, 40, 8, 40)})
        EXPECT_TRUE(sheet.merges().contains(range)) << range.col1 << "," << range.row1;
    // Widths are stored in 1/256 of a character. Both expected values equal the character count
    // times 7, rounded: 4832 / 256 = 18.875 gives 132, and 3616 / 256 = 14.125 gives 99.
    EXPECT_EQ(sheet.columnWidth(1), 132); // 4832 / 256 characters
    EXPECT_EQ(sheet.columnWidth(8), 99);  // 3616
    EXPECT_EQ(sheet.rowHeight(10), 20);   // 300 twips
    EXPECT_EQ(fontOf(balance, cellAt(balance, 0, "A6")), u"宋体"_s);
    EXPECT_EQ(cellAt(balance, 0, "A7").format.border(BorderSide::Left).lineStyle, 1);

    const WorkbookData report = importXls("xls/poi-19599-2.xls");
    const Cell &title = cellAt(report, 0, "A1");
    EXPECT_EQ(fontOf(report, title), u"黑体"_s);
    EXPECT_EQ(title.format.fontSize, 14);
    EXPECT_TRUE(title.format.fontStyle & CellFormat::Bold);
    EXPECT_EQ(report.sheets[0].merges().size(), 9);
    const QList<int> heights = {45, 37, 44, 47}; // 675, 555, 660, 705 twips
    for (int i = 0; i < heights.size(); ++i)
        EXPECT_EQ(report.sheets[0].rowHeight(25 + i), heights[i]) << "row " << 25 + i;

    const WorkbookData instructions = importXls("xls/easyexcel-compatibility-t01.xls");
    EXPECT_EQ(instructions.sheets[0].rowHeight(1), 392); // 5880 twips
    EXPECT_TRUE(cellAt(instructions, 0, "A1").format.wrap);
    EXPECT_TRUE(instructions.sheets[0].merges().contains(CellRange(1, 1, 18, 1)));

    // Fill and font colours from the palette: 10 red, 17 green, 30 blue.
    const WorkbookData colours = importXls("xls/xlrd-Formate.xls");
    // Expected RGB for rows 1 to 3. On the fourth sheet, column 1 carries the fill and column 2
    // the font colour.
    const QList<QRgb> expected = {0xFF0000, 0x008000, 0x0066CC};
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rgbOf(colours, colours.sheets[3].cell(1, row).format.backColor), expected[row - 1]);
        EXPECT_EQ(rgbOf(colours, colours.sheets[3].cell(2, row).format.textColor), expected[row - 1]);
    }
    EXPECT_TRUE(colours.sheets[1].merges().contains(CellRange(3, 3, 5, 5)));
}

TEST(XlsImport, agreesWithFreexlOnEveryTextFreexlReads)
{
    // freexl gives no formula results and writes dates its own way; everything else must match.
    for (const char *file : {"xls/poi-61287.xls", "xls/poi-19599-2.xls", "xls/calamine-sst_continue.xls",
                             "xls/easyexcel-compatibility-t01.xls", "xls/calamine-merged_range.xls",
                             "xls/poi-testEXCEL_95.xls"}) {
        SCOPED_TRACE(file);
        const WorkbookData ours = importXls(file);
        WorkbookData theirs;
        QString error;
        ASSERT_TRUE(FreexlReader::read(corpusFile(file), &theirs, &error)) << error.toStdString();
        ASSERT_EQ(ours.sheets.size(), theirs.sheets.size());
        // Counts the compared cells, so a file where every cell was skipped cannot pass unnoticed.
        int compared = 0;
        for (int s = 0; s < theirs.sheets.size(); ++s) {
            const Sheet &sheet = theirs.sheets[s];
            EXPECT_EQ(ours.sheets[s].label(), sheet.label());
            for (const CellPos &pos : sheet.usedCells()) {
                const Cell &cell = sheet.cell(pos.col, pos.row);
                // Cells that freexl marks with the date format are skipped, because it writes
                // dates its own way.
                if (cell.format.formatCode == CellFormat::DateFormat)
                    continue;
                EXPECT_EQ(ours.sheets[s].cell(pos.col, pos.row).text.toStdString(), cell.text.toStdString())
                    << sheet.label().toStdString() << " " << pos.col << "," << pos.row;
                ++compared;
            }
        }
        EXPECT_GT(compared, 0);
    }
}

TEST(XlsImport, refusesEncryptedAndBrokenFilesCleanly)
{
    QTemporaryDir dir;
    QFile real(corpusFile("xls/poi-61287.xls"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray bytes = real.readAll();
    // Writes content into the temporary directory and returns the path, so the broken cases are
    // real files on disk.
    auto write = [&](const QString &name, const QByteArray &content) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return dir.filePath(name);
    };
    struct Case
    {
        const char *name;
        QString path;
        QString mention;
    };
    // The truncated and header-only cases cut a real workbook to a third of its size and to its
    // first 512 bytes, the size of the compound-file header.
    const Case cases[] = {
        {"XOR-obfuscated with a password", corpusFile("xls/poi-xor-encryption-abc.xls"), u"密码保护"_s},
        {"missing file", dir.filePath(u"none.xls"_s), QString()},
        {"not a compound file", write(u"text.xls"_s, "plain text, no workbook at all"), QString()},
        {"truncated", write(u"half.xls"_s, bytes.left(bytes.size() / 3)), QString()},
        {"header only", write(u"head.xls"_s, bytes.left(512)), QString()},
    };
    // Each case runs through both XlsImporter::read and the general ExcelImporter::read. The
    // target data must come back unchanged, and an error text must be set.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (auto reader : {&XlsImporter::read, &ExcelImporter::read}) {
            // Starting from a new workbook rather than empty data shows that a failed read does
            // not touch content already there.
            WorkbookData data = WorkbookData::newWorkbook();
            const WorkbookData before = data;
            QString error;
            EXPECT_FALSE(reader(c.path, &data, &error, nullptr));
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(error.contains(c.mention)) << c.name << ": " << error.toStdString();
            // Only the general importer's message is checked for the user-facing wording.
            if (reader == &ExcelImporter::read) // what the import windows show is the user's text
                EXPECT_TRUE(error.contains(u"无法打开文件"_s) || error.contains(u"工作簿"_s)) << error.toStdString();
            EXPECT_EQ(data, before);
        }
    }
}

TEST(XlsImport, compoundFileReaderSurvivesDamage)
{
    QFile real(corpusFile("xls/poi-19599-2.xls"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray bytes = real.readAll();
    CompoundFile file;
    QString error;
    ASSERT_TRUE(file.load(bytes, &error)) << error.toStdString();
    EXPECT_TRUE(file.streamNames().contains(u"Workbook"_s, Qt::CaseInsensitive));
    QByteArray stream;
    ASSERT_TRUE(file.readStream(u"Workbook"_s, &stream, &error));
    EXPECT_EQ(stream.left(2), QByteArray("\x09\x08", 2)); // a BIFF BOF record

    // Every sector of the FAT pointing at itself, or beyond the file, must end in an error.
    for (quint32 value : {0u, 0x7FFFFFF0u}) {
        QByteArray damaged = bytes;
        // Offset 0x4C in the compound-file header holds the first FAT sector number. With 512-byte
        // sectors, sector n starts at (n + 1) * 512, because the header takes the first 512 bytes.
        const quint32 firstFat = qFromLittleEndian<quint32>(damaged.constData() + 0x4C);
        const qsizetype fatOffset = (qsizetype(firstFat) + 1) * 512;
        // Overwrites all 128 four-byte entries of that FAT sector with the same value.
        for (qsizetype at = fatOffset; at < fatOffset + 512; at += 4)
            qToLittleEndian<quint32>(value, damaged.data() + at);
        CompoundFile broken;
        QByteArray out;
        // Either load or readStream may report the damage; the check only needs the pair not to
        // succeed.
        const bool ok = broken.load(damaged, &error) && broken.readStream(u"Workbook"_s, &out, &error);
        EXPECT_FALSE(ok) << value;
    }
}
