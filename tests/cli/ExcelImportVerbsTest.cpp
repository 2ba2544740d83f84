/*
 * Checks the import-excel verb by importing a real xlsx and a junk .xls in one call under
 * directory 001001. One output line per book, tab-separated, reports imported or failed. Any
 * failure makes the exit code 1 while successful imports are still saved. The test then reads
 * zl_ManagerInfo to confirm the new node's code, name and type, and finally checks that wrong
 * targets and a missing book are refused.
 */
#include "core/store/DbConnection.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Runs the CLI with home as its program directory, so every run sees the same temporary settings.
CliRunner::Result cli(const TempProgramDir &home, const QStringList &args)
{
    return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
}

} // namespace

TEST(ExcelImportVerbs, importsEachBookSavesAndFailsOnTheUnreadableOne)
{
    TempProgramDir home;
    const QString path = home.filePath(u"p.zlpk"_s);
    // 001001 already has one child, 001001001, so the imported book is expected at the next code,
    // 001001002.
    ASSERT_TRUE(ProjectBuilder::build(
        path, {{u"001"_s, u"工程"_s, 0}, {u"001001"_s, u"资料"_s, 0}, {u"001001001"_s, u"甲"_s, 1}}));
    // The double dot checks that only the final extension is dropped: the node is named "平面.图".
    const QString book = home.filePath(u"平面.图.xlsx"_s);
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(TESSEL_SHARED_DIR "/testdata/xlsx/calamine-merged_range.xlsx"), book));
    // Content that is no workbook at all, under a spreadsheet extension, so the reader itself must
    // fail.
    const QString junk = home.filePath(u"junk.xls"_s);
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no workbook");
    file.close();

    // Both books go in one call. The junk one makes the exit code 1 without undoing the good
    // import.
    const CliRunner::Result result = cli(home, {u"import-excel"_s, path, u"001001"_s, book, junk});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    const QStringList lines = result.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << result.out.toStdString();
    const QStringList first = lines[0].split(u'\t');
    // An imported line has five fields; field 3 is the new code and field 4 the node name. Fields
    // 1 and 2 are not checked here.
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(first[0], u"imported"_s);
    EXPECT_EQ(first[3], u"001001002"_s);
    EXPECT_EQ(first[4], u"平面.图"_s);
    EXPECT_TRUE(lines[1].startsWith(u"failed\t"_s + junk + u'\t')) << lines[1].toStdString();
    EXPECT_GT(lines[1].size(), (u"failed\t"_s + junk + u'\t').size()); // with a reason

    // The imported book was saved into the project file.
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    EXPECT_EQ(
        db.scalar(u"select main_Name from zl_ManagerInfo where main_IdxCode = '001001002'"_s).toString(),
        u"平面.图"_s);
    // Type 1 is the kind the imported book is stored as, distinct from the directories built with
    // type 0.
    EXPECT_EQ(db.scalar(u"select main_Type from zl_ManagerInfo where main_IdxCode = '001001002'"_s).toInt(),
              1);

    // A top-level or template target and a missing argument are refused.
    EXPECT_EQ(cli(home, {u"import-excel"_s, path, u"001"_s, book}).exitCode, 1);
    EXPECT_EQ(cli(home, {u"import-excel"_s, path, u"001001001"_s, book}).exitCode, 1);
    // Missing the book argument is a usage error (2), unlike the refused targets (1).
    EXPECT_EQ(cli(home, {u"import-excel"_s, path, u"001001"_s}).exitCode, 2);
}
