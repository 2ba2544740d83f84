/*
 * Checks stse export and import. SetUp writes one standard-set line to table 001001001 through
 * StandardSetLines. The tests export that line to a .stse file, import it into 001001002 and read
 * zl_StandardSet back. secondTableRows joins on the node ID and orders by stse_Iorder, so its
 * result can be compared as a whole. The failure test takes a snapshot first and checks that no
 * refused call changes it.
 */
#include "core/evaluation/StandardSetLines.h"
#include "core/store/DbConnection.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

class StandardSetVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = home.filePath(u"p.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0},
                                                 {u"001001"_s, u"模板"_s, 1},
                                                 {u"001001001"_s, u"一"_s, 2},
                                                 {u"001001002"_s, u"二"_s, 2}}));
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        // Lines are loaded by the node's ID, looked up from its code. The appended line then gets
        // upper bound "0.5" and row "7", the values the import must carry over as "7 0.5".
        StandardSetLines lines(db);
        ASSERT_TRUE(
            lines.load(db.scalar(u"select main_ManagerInfoID from zl_ManagerInfo where main_IdxCode = "
                                 "'001001001'"_s)
                           .toString()));
        ASSERT_GE(lines.append(0, u"100"_s, u"90"_s, u"10"_s), 0);
        ASSERT_TRUE(lines.edit(0, StandardSetLines::GBHyper, u"0.5"_s));
        ASSERT_TRUE(lines.edit(0, StandardSetLines::Row, u"7"_s));
    }
    // Prepends the verb, so calls pass only the subcommand, project and arguments.
    CliRunner::Result stse(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), QStringList{u"stse"_s} + args);
    }
    // Rows of the second table: row, upper bound, error ratio (empty when NULL).
    QStringList secondTableRows()
    {
        DbConnection db;
        EXPECT_TRUE(db.open(path, true));
        // Default-constructed and filled by db.select, then read row by row.
        QSqlQuery query;
        EXPECT_TRUE(db.select(
            query, u"select stse_Row, stse_GBHyper, stse_ErrRate from zl_StandardSet join zl_ManagerInfo "
                   "on stse_ManagerInfoID = main_ManagerInfoID where main_IdxCode = '001001002' "
                   "order by stse_Iorder"_s));
        QStringList rows;
        while (query.next())
            rows << u"%1 %2 %3"_s.arg(query.value(0).toString(), query.value(1).toString(),
                                      query.value(2).toString());
        return rows;
    }

    TempProgramDir home;
    QString path;
};

} // namespace

TEST_F(StandardSetVerbs, ExportsAndImportsIntoAnotherTable)
{
    const QString file = home.filePath(u"set"_s);
    // The file name has no extension, so export adds ".stse".
    const CliRunner::Result exported = stse({u"export"_s, path, u"001001001"_s, file});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(QFile::exists(file + u".stse"_s)) << "the extension is added";

    const CliRunner::Result imported = stse({u"import"_s, path, u"001001002"_s, file + u".stse"_s});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(secondTableRows(), (QStringList{u"7 0.5 "_s})) << "saved into the project; no error ratio";
}

TEST_F(StandardSetVerbs, BadFilesAndNodesFailAndChangeNothing)
{
    const QString file = home.filePath(u"set.stse"_s);
    ASSERT_EQ(stse({u"export"_s, path, u"001001001"_s, file}).exitCode, 0);
    ASSERT_EQ(stse({u"import"_s, path, u"001001002"_s, file}).exitCode, 0);
    // Snapshot after one good import. Each refused call below must leave it unchanged.
    const QStringList before = secondTableRows();

    const QString broken = home.filePath(u"broken.stse"_s);
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The packet structure is there, but only the stse_Row field is declared. The import must name
    // the first missing field, stse_GroupRow.
    f.write("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"stse_Row\"/></FIELDS></METADATA><ROWDATA/>"
            "</DATAPACKET>");
    f.close();
    const CliRunner::Result lacking = stse({u"import"_s, path, u"001001002"_s, broken});
    EXPECT_EQ(lacking.exitCode, 1);
    EXPECT_TRUE(lacking.err.contains(u"stse_GroupRow"_s)) << lacking.err.toStdString();
    // A missing file and a directory target are refused with 1. Export without a file name and an
    // unknown subcommand are usage errors (2).
    EXPECT_EQ(stse({u"import"_s, path, u"001001002"_s, home.filePath(u"none.stse"_s)}).exitCode, 1);
    const CliRunner::Result directory = stse({u"import"_s, path, u"001"_s, file});
    EXPECT_EQ(directory.exitCode, 1);
    EXPECT_TRUE(directory.err.contains(u"not a template or table"_s)) << directory.err.toStdString();
    EXPECT_EQ(stse({u"export"_s, path, u"001001002"_s}).exitCode, 2);
    EXPECT_EQ(stse({u"copy"_s, path, u"001001002"_s, file}).exitCode, 2);
    EXPECT_EQ(secondTableRows(), before);
}
