/*
 * Checks the numbering verb on a project with one template and two tables. Repeated --run options
 * set a node's runs, a bare call lists them, and --none removes them. Bad input must exit with an
 * error and leave the file unchanged. storedRuns reopens the file after each call, so the checks
 * see what was saved, not what was printed.
 */
#include "core/store/DbConnection.h"
#include "core/table/NumberingStore.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

class NumberingVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = home.filePath(u"p.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0},
                                                 {u"001001"_s, u"模板"_s, 1},
                                                 {u"001001001"_s, u"一"_s, 2},
                                                 {u"001001002"_s, u"二"_s, 2}}));
    }
    // Prepends the verb, so callers pass only the project path, node and options.
    CliRunner::Result numbering(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(),
                              QStringList{u"numbering"_s} + args);
    }
    // Counts every row of zl_CellBhSet, for all nodes. That is enough because at most one node
    // gets runs in these tests.
    int storedRuns()
    {
        DbConnection db;
        EXPECT_TRUE(db.open(path, true));
        return db.scalar(u"select count(*) from zl_CellBhSet"_s).toInt();
    }

    TempProgramDir home;
    QString path;
};

} // namespace

TEST_F(NumberingVerbs, SetsListsAndRemovesTheRunsOfANode)
{
    // Each --run is a comma-separated list. The four-field form lists with width 1, and a fifth
    // field sets the width, here 2.
    const CliRunner::Result set =
        numbering({path, u"001001002"_s, u"--run"_s, u"0,2,3,3"_s, u"--run"_s, u"0,4,1,2,2"_s});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(storedRuns(), 2) << "saved into the project file";

    const CliRunner::Result listed = numbering({path, u"001001002"_s});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // The first line gives the number of runs. Each run follows as tab-separated sheet, row,
    // column, cell count and width, plus a sample text.
    EXPECT_EQ(listed.out, u"number\t2\n"
                          "sheet 0\trow 2\tcol 3\tcells 3\twidth 1\t0 0 2\n"
                          "sheet 0\trow 4\tcol 1\tcells 2\twidth 2\t0 02\n"_s);

    const CliRunner::Result removed = numbering({path, u"001001002"_s, u"--none"_s});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(storedRuns(), 0);
}

TEST_F(NumberingVerbs, RefusesBadRunsAndNodesWithoutChangingTheFile)
{
    // A non-numeric field, a missing field, and --run mixed with --none are usage errors (2).
    EXPECT_EQ(numbering({path, u"001001001"_s, u"--run"_s, u"0,x,3,3"_s}).exitCode, 2);
    EXPECT_EQ(numbering({path, u"001001001"_s, u"--run"_s, u"0,2,3"_s}).exitCode, 2);
    EXPECT_EQ(numbering({path, u"001001001"_s, u"--run"_s, u"0,2,3,3"_s, u"--none"_s}).exitCode, 2);
    // A directory node is refused with 1 and a message saying it is not a template or table. An
    // unknown code is also 1.
    const CliRunner::Result directory = numbering({path, u"001"_s, u"--run"_s, u"0,2,3,3"_s});
    EXPECT_EQ(directory.exitCode, 1);
    EXPECT_TRUE(directory.err.contains(u"not a template or table"_s)) << directory.err.toStdString();
    EXPECT_EQ(numbering({path, u"999"_s}).exitCode, 1);
    // No run was stored by any of the refused calls.
    EXPECT_EQ(storedRuns(), 0);
}
