// tessel-cli export and print.
#include "core/store/DbConnection.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Directory 甲 holds template 模板 with tables 表4.2 (three sheets) and 表二 (one sheet). Directory 乙
// holds 坏表, whose stored document is junk, so any output touching it fails.
class OutputVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = home.filePath(u"p.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(
            path, {{u"001"_s, u"工程"_s, 0},
                   {u"001001"_s, u"甲"_s, 0},
                   {u"001001001"_s, u"模板"_s, 1, true, {}, ProjectBuilder::sheetsDocument(1)},
                   {u"001001001001"_s, u"表4.2"_s, 2, true, {}, ProjectBuilder::sheetsDocument(3)},
                   {u"001001001002"_s, u"表二"_s, 2, true, {}, ProjectBuilder::sheetsDocument(1)},
                   {u"001002"_s, u"乙"_s, 0},
                   {u"001002001"_s, u"坏表"_s, 2, true, {}, QByteArray("junk")}}));
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        // Every table gets the edit date 2024-05-02. The print date filters below either include
        // or exclude all of them.
        ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_EditDate = ? where main_Type = 2"_s,
                               {u"2024-05-02"_s}));
        db.close();
        // Only a path; export is expected to create the folders itself.
        out = home.filePath(u"out"_s);
    }
    CliRunner::Result cli(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
    }
    // Skipping empty parts keeps a trailing newline from adding an empty line.
    QStringList lines(const QString &text) { return text.split(u'\n', Qt::SkipEmptyParts); }

    TempProgramDir home;
    QString path;
    QString out;
};

TEST_F(OutputVerbs, ExportWritesTheChosenTablesAndNamesTheFailedOnes)
{
    // The project's root is named after its file when opened.
    const QString folder = out + u"/p"_s;
    // --node 001001 limits the export to 甲's subtree, and --jobs 2 runs it in two workers. Only
    // the two tables are written. 表4.2 becomes 表4.xlsx, so the text after its last dot is replaced
    // by the extension.
    const auto some = cli({u"export"_s, path, u"--to"_s, u"xlsx"_s, u"--outdir"_s, out, u"--node"_s,
                           u"001001"_s, u"--jobs"_s, u"2"_s});
    EXPECT_EQ(some.exitCode, 0) << some.err.toStdString();
    EXPECT_EQ(lines(some.out), (QStringList{folder + u"/表4.xlsx"_s, folder + u"/表二.xlsx"_s}));

    // Existing files are left alone: nothing is printed, stderr says "skipped", and the exit code
    // stays 0.
    const auto again =
        cli({u"export"_s, path, u"--to"_s, u"xlsx"_s, u"--outdir"_s, out, u"--node"_s, u"001001"_s});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.isEmpty()) << "existing files are kept without --overwrite";
    EXPECT_TRUE(again.err.contains(u"skipped"_s));

    // A whole-project export writes the two good tables and names 坏表 on stderr. The exit code is 1
    // because one table failed.
    const auto all = cli({u"export"_s, path, u"--to"_s, u"pdf"_s, u"--outdir"_s, out});
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_EQ(lines(all.out).size(), 2);
    EXPECT_TRUE(all.err.contains(u"坏表"_s)) << all.err.toStdString();
    QFile pdf(folder + u"/表4.pdf"_s);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));

    // xls is not an accepted format (2). An unknown node is a runtime failure (1).
    EXPECT_EQ(cli({u"export"_s, path, u"--to"_s, u"xls"_s, u"--outdir"_s, out}).exitCode, 2);
    EXPECT_EQ(
        cli({u"export"_s, path, u"--to"_s, u"pdf"_s, u"--outdir"_s, out, u"--node"_s, u"009"_s}).exitCode, 1);
}

TEST_F(OutputVerbs, SingleExportWritesOneFileAndNamesWhatIsLeftOut)
{
    const QString pdf = home.filePath(u"档案.pdf"_s);
    // --single joins the chosen tables into one file, and only that file's path is printed.
    const auto some =
        cli({u"export"_s, path, u"--to"_s, u"pdf"_s, u"--single"_s, pdf, u"--node"_s, u"001001"_s});
    EXPECT_EQ(some.exitCode, 0) << some.err.toStdString();
    EXPECT_EQ(lines(some.out), QStringList{pdf});
    const auto all = cli({u"export"_s, path, u"--to"_s, u"pdf"_s, u"--single"_s, pdf});
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_TRUE(all.err.contains(u"坏表"_s));
    // --single is refused with xlsx as a usage error.
    EXPECT_EQ(cli({u"export"_s, path, u"--to"_s, u"xlsx"_s, u"--single"_s, pdf}).exitCode, 2);
}

TEST_F(OutputVerbs, PrintWritesTheBatchAsOnePdf)
{
    const QString pdf = home.filePath(u"batch.pdf"_s);
    // The damaged table makes the exit code 1, yet the PDF is still written.
    const auto ok = cli({u"print"_s, path, u"--pdf"_s, pdf});
    EXPECT_EQ(ok.exitCode, 1) << "the damaged table is named";
    EXPECT_TRUE(ok.err.contains(u"坏表"_s));
    EXPECT_TRUE(QFile::exists(pdf));
    const QStringList listed = lines(ok.out);
    // All three tables are listed, the damaged one included. Each line has the name, a tab, then
    // the ancestors from nearest to root joined by "-->". The root is "p", named after the file.
    ASSERT_EQ(listed.size(), 3);
    EXPECT_TRUE(listed[0].startsWith(u"表4.2\t模板-->甲-->p\t"_s)) << listed[0].toStdString();

    // A --to date earlier than --from is refused with exit 1 before anything is printed.
    const auto reversed =
        cli({u"print"_s, path, u"--from"_s, u"2024-05-03"_s, u"--to"_s, u"2024-05-01"_s, u"--pdf"_s, pdf});
    EXPECT_EQ(reversed.exitCode, 1);
    EXPECT_TRUE(reversed.err.contains(u"截止日期不能小于起始日期"_s));
    // 2001 excludes every table edited on 2024-05-02. An empty batch is not an error: exit 0,
    // nothing listed.
    const auto none = cli({u"print"_s, path, u"--from"_s, u"2001-01-01"_s, u"--to"_s, u"2001-01-02"_s,
                           u"--pdf"_s, home.filePath(u"none.pdf"_s)});
    EXPECT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_TRUE(none.out.isEmpty());
    // A date that cannot be parsed is refused and quoted back in the message.
    const auto unreadable =
        cli({u"print"_s, path, u"--from"_s, u"5月1日"_s, u"--to"_s, u"2024-05-01"_s, u"--pdf"_s, pdf});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(unreadable.err.contains(u"“5月1日”不是有效的日期"_s)) << unreadable.err.toStdString();
}

TEST_F(OutputVerbs, PrintToAPrinterThatIsNotThereSaysSo)
{
    const QString name = u"无此打印机-tessel"_s;
    // An unknown printer is refused with exit 1 before any table is listed.
    const auto missing = cli({u"print"_s, path, u"--printer"_s, name});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(u"no such printer: "_s + name)) << missing.err.toStdString();
    EXPECT_TRUE(missing.out.isEmpty()) << "nothing is listed before the printer is known";
    // One destination only.
    EXPECT_EQ(cli({u"print"_s, path, u"--printer"_s, name, u"--pdf"_s, home.filePath(u"x.pdf"_s)}).exitCode,
              2);
    EXPECT_EQ(cli({u"print"_s, path}).exitCode, 2);
}

} // namespace
