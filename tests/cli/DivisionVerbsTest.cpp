// statistics and report-form on a small project: the record and the form are made, saved and
// printed; an unknown catalog code and bad arguments change nothing.
#include "core/store/DbConnection.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// These ids are given to the statistics node, the report node and the lot node built below.
const QString Statistics = u"C0000000-0000-0000-0000-000000000001"_s;
const QString Report = u"C0000000-0000-0000-0000-000000000002"_s;
const QString Lot = u"C0000000-0000-0000-0000-000000000003"_s;

class DivisionVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = home.filePath(u"p.zlpk"_s);
        const QByteArray form = WorkbookCodec::encode(WorkbookData::newWorkbook());
        // The lot 钢筋 has two tables, 一层 and 二层, for the statistics to count.
        ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"记录"_s, 0},
                                                 {u"001001"_s, u"分部记录"_s, 1, true, Statistics, form},
                                                 {u"001002"_s, u"报验表"_s, 1, true, Report, form},
                                                 {u"002"_s, u"检验批"_s, 0},
                                                 {u"002001"_s, u"钢筋"_s, 1, true, Lot},
                                                 {u"002001001"_s, u"一层"_s, 2},
                                                 {u"002001002"_s, u"二层"_s, 2}}));
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        // The catalog is cut down to one sub-division 0102 and one sub-item 010201, the code given
        // to the lot nodes. The statistics layout and the report-form settings each become a
        // single row.
        for (
            const QString &sql :
            {u"update zl_ManagerInfo set main_Code = '010201' where main_IdxCode like '002001%'"_s,
             u"update zl_ManagerInfo set main_Flag = 2 where main_IdxCode = '001001'"_s,
             u"update zl_ManagerInfo set main_Flag = 3 where main_IdxCode = '001002'"_s,
             u"delete from zl_FbStatInfo"_s, u"delete from zl_BybInfoSet"_s, u"delete from zl_FbSubName"_s,
             u"delete from zl_FbThiName"_s,
             u"insert into zl_FbSubName(fsna_SubNodeID, fsna_Code, fsna_Name) values ('s', '0102', '基础')"_s,
             u"insert into zl_FbThiName(ftna_NodeID, ftna_Code, ftna_Name) values ('i', '010201', '钢筋')"_s,
             u"insert into zl_FbStatInfo(fsin_NameRow, fsin_NameCol, fsin_StartRow, fsin_EndRow, "
             "fsin_SubCheckNameCol, fsin_SubCheckCountCol) values (1, 'A', 3, 8, 'B', 'C')"_s,
             u"insert into zl_BybInfoSet(bise_ManagerInfoID, bise_IOrder, bise_Sheet, bise_DataRow, "
             u"bise_DataCol) "
             "values ('"_s +
                 Report + u"', 1, 0, 2, 'B')"_s})
            ASSERT_TRUE(db.execute(sql)) << qPrintable(db.lastError());
    }

    CliRunner::Result run(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
    }

    // Opens a connection of its own each time, so it sees what the CLI process saved.
    int count(const QString &sql)
    {
        DbConnection db;
        EXPECT_TRUE(db.open(path, true));
        return db.scalar(sql).toInt();
    }

    TempProgramDir home;
    QString path;
};

TEST_F(DivisionVerbs, StatisticsAndReportFormMakeTheirNodesAndSave)
{
    const CliRunner::Result stat = run({u"statistics"_s, path, u"--subdivision"_s, u"0102"_s});
    ASSERT_EQ(stat.exitCode, 0) << qPrintable(stat.err);
    EXPECT_TRUE(stat.out.contains(u"\t001001001\t基础子分部工程验收记录\n"_s)) << qPrintable(stat.out);
    // 钢筋 counts 2 tables (一层 and 二层), which fit on one row and one page.
    EXPECT_TRUE(
        stat.out.contains(u"row\t钢筋\t2\t合格\t合格\nrows\t1\npages\t1\n施工单位\t合格\n监理单位\t合格\n"_s))
        << qPrintable(stat.out);
    // Exactly one statistics result is saved for 0102.
    EXPECT_EQ(count(u"select count(*) from zl_FbSubStatResult where fssr_Code = '0102'"_s), 1);

    const CliRunner::Result form = run(
        {u"report-form"_s, path, u"--under"_s, u"002001"_s, u"--name"_s, u"钢筋"_s, u"--kind"_s, u"分项"_s});
    ASSERT_EQ(form.exitCode, 0) << qPrintable(form.err);
    // The new form takes the next free code under 002001, after its two tables: 002001003.
    EXPECT_TRUE(form.out.endsWith(u"\t002001003\t钢筋分项工程报验申请表\n"_s)) << qPrintable(form.out);
    EXPECT_EQ(count(u"select count(*) from zl_ManagerInfo where main_Name = '钢筋分项工程报验申请表'"_s), 1);
}

TEST_F(DivisionVerbs, UnknownCodesAndBadArgumentsChangeNothing)
{
    const int before = count(u"select count(*) from zl_ManagerInfo"_s);
    // An unknown division code exits 1 and names the code.
    const CliRunner::Result unknown = run({u"statistics"_s, path, u"--division"_s, u"99"_s});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(u"99"_s));
    // With no division or sub-division given, the command exits 2.
    EXPECT_EQ(run({u"statistics"_s, path}).exitCode, 2);
    // An unknown --kind value is a command-line error, so the exit code is 2.
    EXPECT_EQ(
        run({u"report-form"_s, path, u"--under"_s, u"002001"_s, u"--name"_s, u"钢筋"_s, u"--kind"_s, u"项"_s})
            .exitCode,
        2);
    // Creating a report form under a table node fails with 1.
    const CliRunner::Result table = run({u"report-form"_s, path, u"--under"_s, u"002001001"_s, u"--name"_s,
                                         u"钢筋"_s, u"--kind"_s, u"分项"_s});
    EXPECT_EQ(table.exitCode, 1);
    // None of the refused runs added a node to zl_ManagerInfo.
    EXPECT_EQ(count(u"select count(*) from zl_ManagerInfo"_s), before);
}

} // namespace
