/*
 * Drives the convert verb of the CLI on workbook files. It covers a cll round trip through xlsx,
 * Excel files read by content, a PDF page count, refused inputs, a batch run with --to and
 * --outdir, and an .xls with a huge merge. Inputs come from form() written by WorkbookCodec, or
 * from the shared testdata folder through corpus. Outputs are read back with WorkbookCodec or
 * XlsxImporter. Exit code 1 marks a file that failed and 2 a command that cannot run.
 */
#include "support/CliRunner.h"
#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include "core/workbook/WorkbookCodec.h"
#include "core/workbook/XlsxImporter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

CliRunner::Result cli(const TempProgramDir &home, const QStringList &args)
{
    return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
}

QString corpus(const char *name)
{
    return QStringLiteral(TESSEL_SHARED_DIR "/testdata/") + QString::fromUtf8(name);
}

// A two-page form (40 rows of 30 px on A4 portrait) with a merged title.
WorkbookData form()
{
    // Rows 1 to 40 at 30 px each come to 1200 px, more than the 971 px that fit on one page, so
    // the form prints on two pages.
    WorkbookData data = WorkbookData::newWorkbook();
    Sheet &sheet = data.sheets[0];
    sheet.setRowCount(41);
    for (int row = 1; row <= 40; ++row)
        sheet.setRowHeight(row, 30);
    Cell title;
    title.text = u"混凝土浇筑记录"_s;
    sheet.setCell(1, 1, title);
    // The merge spans columns 1 to 4 of row 1, so the cell at (3, 1) lies inside it.
    sheet.merge(CellRange(1, 1, 4, 1));
    Cell last;
    last.text = u"12.5"_s;
    sheet.setCell(2, 40, last);
    return data;
}

} // namespace

TEST(ConvertExchange, cllToXlsxToCllKeepsTheContent)
{
    TempProgramDir home;
    const QString cll = home.filePath(u"表.cll"_s);
    ASSERT_TRUE(WorkbookCodec::writeFile(cll, form(), nullptr));
    const QString xlsx = home.filePath(u"表.xlsx"_s);
    const CliRunner::Result out = cli(home, {u"convert"_s, cll, xlsx});
    ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
    const QString back = home.filePath(u"back.cll"_s);
    const CliRunner::Result in = cli(home, {u"convert"_s, xlsx, back});
    ASSERT_EQ(in.exitCode, 0) << in.err.toStdString();
    WorkbookData data;
    ASSERT_TRUE(WorkbookCodec::readFile(back, &data, nullptr));
    EXPECT_EQ(data.sheets[0].cell(1, 1).text, u"混凝土浇筑记录"_s);
    EXPECT_EQ(data.sheets[0].cell(2, 40).text, u"12.5"_s);
    // A cell inside the merge reports the whole range, which shows that the merge survived both
    // conversions.
    EXPECT_EQ(data.sheets[0].mergeRange(3, 1), CellRange(1, 1, 4, 1));
}

TEST(ConvertExchange, excelFilesConvertByContent)
{
    TempProgramDir home;
    struct Case
    {
        const char *source;
        QString cell;
    };
    // Each source is known by the text in its first cell.
    const Case cases[] = {{"xls/poi-61287.xls", u"资产负债表"_s}, {"xlsx/poi-49273.xlsx", u"A1"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const QString target = home.filePath(u"converted.cll"_s);
        const CliRunner::Result r = cli(home, {u"convert"_s, corpus(c.source), target});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        WorkbookData data;
        ASSERT_TRUE(WorkbookCodec::readFile(target, &data, nullptr));
        EXPECT_EQ(data.sheets[0].cell(1, 1).text, c.cell);
    }
    // .xls in, .xlsx out: the legacy format is read, never written.
    const QString xlsx = home.filePath(u"from-xls.xlsx"_s);
    ASSERT_EQ(cli(home, {u"convert"_s, corpus("xls/calamine-merged_range.xls"), xlsx}).exitCode, 0);
    WorkbookData data;
    ASSERT_TRUE(XlsxImporter::read(xlsx, &data, nullptr));
    // All 9 merged ranges of the source reach the .xlsx.
    EXPECT_EQ(data.sheets[0].merges().size(), 9);
    const CliRunner::Result legacy = cli(home, {u"convert"_s, xlsx, home.filePath(u"old.xls"_s)});
    // Asking to write .xls is a command-line error, and the message lists the formats that can be
    // written.
    EXPECT_EQ(legacy.exitCode, 2);
    EXPECT_TRUE(legacy.err.contains(u"writable: cll, pdf, xlsx"_s)) << legacy.err.toStdString();
}

TEST(ConvertExchange, pdfHasAPagePerPrintedPage)
{
    TempProgramDir home;
    const QString cll = home.filePath(u"form.cll"_s);
    ASSERT_TRUE(WorkbookCodec::writeFile(cll, form(), nullptr));
    const QString pdf = home.filePath(u"form.pdf"_s);
    const CliRunner::Result r = cli(home, {u"convert"_s, cll, pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // 1200 px of rows on pages with 971 px of room: two pages.
    // Page objects, however the writer spaces them (not the /Pages tree node).
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression(u"/Type\\s*/Page(?![A-Za-z])"_s)), 2);
}

TEST(ConvertExchange, refusedFilesFailWithTheReason)
{
    TempProgramDir home;
    const QString target = home.filePath(u"x.cll"_s);
    const CliRunner::Result encrypted =
        cli(home, {u"convert"_s, corpus("xls/poi-xor-encryption-abc.xls"), target});
    EXPECT_EQ(encrypted.exitCode, 1);
    EXPECT_TRUE(encrypted.err.contains(u"密码保护"_s)) << encrypted.err.toStdString();
    // A refused input leaves no target file behind.
    EXPECT_FALSE(QFile::exists(target));

    const QString fake = home.write(u"fake.xlsx"_s, "not a workbook");
    const CliRunner::Result broken = cli(home, {u"convert"_s, fake, target});
    EXPECT_EQ(broken.exitCode, 1);
    // The message names the file that is not a workbook.
    EXPECT_TRUE(broken.err.contains(u"“fake.xlsx”不是Excel工作簿"_s)) << broken.err.toStdString();
}

TEST(ConvertExchange, ManyFilesInOneRunKeepTheirNamesAndReportTheBadOne)
{
    TempProgramDir home;
    const QString a = home.filePath(u"甲.cll"_s);
    const QString b = home.filePath(u"乙.cll"_s);
    ASSERT_TRUE(WorkbookCodec::writeFile(a, form(), nullptr));
    ASSERT_TRUE(WorkbookCodec::writeFile(b, form(), nullptr));
    const QString broken = home.filePath(u"坏.cll"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a workbook");
    file.close();
    const QString out = home.filePath(u"pdf"_s);

    const CliRunner::Result r =
        cli(home, {u"convert"_s, u"--to"_s, u"pdf"_s, u"--outdir"_s, out, a, broken, b});
    // One failed file makes the whole run exit with 1.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_TRUE(QFile::exists(out + u"/甲.pdf"_s));
    EXPECT_TRUE(QFile::exists(out + u"/乙.pdf"_s)) << "files after a bad one still convert";
    EXPECT_FALSE(QFile::exists(out + u"/坏.pdf"_s));

    // An unknown --to value, or --outdir without --to, exits with 2.
    EXPECT_EQ(cli(home, {u"convert"_s, u"--to"_s, u"doc"_s, u"--outdir"_s, out, a}).exitCode, 2);
    EXPECT_EQ(cli(home, {u"convert"_s, u"--outdir"_s, out, a}).exitCode, 2);
}

// The 14 KB .xls whose duplicated chunk makes merges over A1:IV49409 converts to a short PDF and
// a small .xlsx, and says what it left out.
TEST(ConvertExchange, theDuplicatedChunkXlsConvertsWithAReport)
{
    TempProgramDir home;
    for (const QString &extension : {u"pdf"_s, u"xlsx"_s}) {
        SCOPED_TRACE(extension.toStdString());
        const QString target = home.filePath(u"dupchunk."_s + extension);
        // The same source is converted to PDF and to .xlsx.
        const CliRunner::Result r = cli(home, {u"convert"_s, corpus("xls/poi-61287-dupchunk.xls"), target});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Columns A to IV are 256 columns; 256 × 19969 rows gives the 5112064 cells named in the
        // report.
        EXPECT_TRUE(r.err.contains(
            u"poi-61287-dupchunk.xls: 工作表“第一页”：合并区域 A1:IV19969 有 5112064 个单元格"_s))
            << r.err.toStdString();
        // The output stays under 512 KB, so the huge merge was not written out cell by cell.
        EXPECT_LT(QFileInfo(target).size(), 512 * 1024);
    }
}
