// merge, import-foreign and jet on the command line.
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

// ID of the only table in the source project. --only uses it to pick just that table.
const QString SourceTable = u"BBBBBBBB-0000-0000-0000-000000000004"_s;

// The target project has the root and one existing directory, 001007. The source has a root, a
// template and a table. Every test starts from both files fresh.
class ExchangeInVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = home.filePath(u"p.zlpk"_s);
        source = home.filePath(u"src.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0}, {u"001007"_s, u"已有"_s, 0}}));
        ASSERT_TRUE(ProjectBuilder::build(source, {{u"001"_s, u"源"_s, 0},
                                                   {u"001001"_s, u"模板"_s, 1},
                                                   {u"001001001"_s, u"表"_s, 2, true, SourceTable}}));
    }
    CliRunner::Result cli(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
    }
    // Path of a sample Jet database in the shared test data.
    static QString jet(const QString &name)
    {
        return QStringLiteral(TESSEL_SHARED_DIR "/testdata/jet/") + name;
    }

    TempProgramDir home;
    QString path;
    QString source;
};

} // namespace

TEST_F(ExchangeInVerbs, MergeSavesTheNewNodesAndPrintsThem)
{
    // A full merge copies the source root with its two descendants, one output line each. The root
    // lands at 001008, the next free code after 001007, so its table becomes 001008001001.
    const CliRunner::Result all = cli({u"merge"_s, path, source});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QStringList lines = all.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).endsWith(u"\t001008\t源"_s)) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(2).contains(u"\t001008001001\t"_s));

    // --under and --only place just the table directly under 001007, as its first child 001007001.
    const CliRunner::Result only =
        cli({u"merge"_s, path, source, u"--under"_s, u"001007"_s, u"--only"_s, SourceTable});
    ASSERT_EQ(only.exitCode, 0) << only.err.toStdString();
    EXPECT_TRUE(only.out.contains(u"\t001007001\t表"_s)) << only.out.toStdString();

    DbConnection db;
    ASSERT_TRUE(db.open(path, true));
    // One "表" comes from each merge, which shows both merges were saved to the file.
    EXPECT_EQ(db.scalar(u"select count(*) from zl_ManagerInfo where main_Name = '表'"_s).toInt(), 2);
}

TEST_F(ExchangeInVerbs, MergeRefusesBadArgumentsAndUnknownNodes)
{
    EXPECT_EQ(cli({u"merge"_s, path}).exitCode, 2);
    // --match together with --only is refused as a usage error.
    EXPECT_EQ(cli({u"merge"_s, path, source, u"--match"_s, u"--only"_s, u"001"_s}).exitCode, 2);
    // An unknown --under node exits 1 and names the code on stderr.
    const CliRunner::Result node = cli({u"merge"_s, path, source, u"--under"_s, u"999"_s});
    EXPECT_EQ(node.exitCode, 1);
    EXPECT_TRUE(node.err.contains(u"999"_s));
    // A file with the right extension that is not a database fails with 1.
    const QString text = home.write(u"x.zlpk"_s, "no database");
    EXPECT_EQ(cli({u"merge"_s, path, text}).exitCode, 1);
    // Nothing was written.
    DbConnection db;
    ASSERT_TRUE(db.open(path, true));
    // Only the two nodes from SetUp are present, so the three failed calls left the target
    // untouched.
    EXPECT_EQ(db.scalar(u"select count(*) from zl_ManagerInfo"_s).toInt(), 2);
}

TEST_F(ExchangeInVerbs, JetListsAndExportsTables)
{
    // tables prints one table name per line; this file has exactly one.
    const CliRunner::Result tables = cli({u"jet"_s, u"tables"_s, jet(u"ucanaccess-charsetGBK.mdb"_s)});
    ASSERT_EQ(tables.exitCode, 0) << tables.err.toStdString();
    EXPECT_EQ(tables.out, u"table1\n"_s);
    const CliRunner::Result rows =
        cli({u"jet"_s, u"export"_s, jet(u"ucanaccess-charsetGBK.mdb"_s), u"table1"_s});
    ASSERT_EQ(rows.exitCode, 0);
    // The GBK-encoded text must come out decoded.
    EXPECT_TRUE(rows.out.contains(u"GBK编码"_s)) << rows.out.toStdString();
    const CliRunner::Result blob =
        cli({u"jet"_s, u"export"_s, jet(u"jackcess-test2V2000.mdb"_s), u"MSP_PROJECTS"_s});
    ASSERT_EQ(blob.exitCode, 0);
    // Binary columns are printed as a byte-count placeholder instead of their content.
    EXPECT_TRUE(blob.out.contains(u"<22970 bytes>"_s));
    // An unknown table and an unreadable file exit 1. The unknown subcommand "list" is a usage
    // error (2).
    EXPECT_EQ(cli({u"jet"_s, u"export"_s, jet(u"ucanaccess-charsetGBK.mdb"_s), u"nope"_s}).exitCode, 1);
    EXPECT_EQ(cli({u"jet"_s, u"tables"_s, home.write(u"bad.mdb"_s, "junk")}).exitCode, 1);
    EXPECT_EQ(cli({u"jet"_s, u"list"_s}).exitCode, 2);
}

TEST_F(ExchangeInVerbs, ImportForeignRefusesWhatIsNoForeignProjectAndKeepsAnExistingFile)
{
    // out.zlpk only needs to exist for the --force check below; the copy's result is not checked.
    QFile::copy(path, home.filePath(u"out.zlpk"_s));
    // A Jet file without the other package's tables.
    const CliRunner::Result wrong =
        cli({u"import-foreign"_s, jet(u"ucanaccess-charsetGBK.mdb"_s), home.filePath(u"new.zlpk"_s)});
    EXPECT_EQ(wrong.exitCode, 1);
    // The message names the missing "infoindex" table, and the new destination must not be left
    // behind.
    EXPECT_TRUE(wrong.err.contains(u"infoindex"_s)) << wrong.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath(u"new.zlpk"_s)));
    const CliRunner::Result exists =
        cli({u"import-foreign"_s, jet(u"ucanaccess-charsetGBK.mdb"_s), home.filePath(u"out.zlpk"_s)});
    EXPECT_EQ(exists.exitCode, 1);
    EXPECT_TRUE(exists.err.contains(u"--force"_s));
    EXPECT_EQ(cli({u"import-foreign"_s, u"only-one"_s}).exitCode, 2);
}
