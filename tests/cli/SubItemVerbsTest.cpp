// evaluate-subitem and evaluate-project: the reason when nothing can be made, the record line
// printed and saved, and the count of 工程自动评定.
#include "core/evaluation/PdResultStore.h"
#include "core/evaluation/StandardSetStore.h"
#include "core/evaluation/SubItemSettings.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/CliRunner.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// The record template and the lot template have fixed ids so that SetUp can refer to them
// directly. The tables get ids from a pattern in the loop.
const QString Record = u"A0000000-0000-0000-0000-0000000000A1"_s;
const QString Lots = u"A0000000-0000-0000-0000-0000000000A2"_s;

class SubItemVerbs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One sheet of 8 columns and 12 rows, encoded once and used as the document of every node
        // inserted below.
        Workbook workbook;
        workbook.setColCount(0, 8);
        workbook.setRowCount(0, 12);
        const QByteArray document = WorkbookCodec::encode(workbook.data());
        path = home.filePath(u"p.zlpk"_s);
        ASSERT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"工程"_s, 0}}));
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        NodeStore nodes(db);
        // Turns the position code 001 into the root's id, which becomes the parent of the two
        // templates.
        const QString root = nodes.resolve(u"001"_s);
        // Inserts a node with an explicit id and position code and returns insert's result, so
        // each call can be asserted.
        const auto node = [&](const QString &id, const QString &idx, const QString &name, NodeKind kind,
                              const QString &parent, const QString &code = {}) {
            NodeRow row;
            row.id = id;
            row.idxCode = idx;
            row.name = name;
            row.kind = kind;
            row.parentId = parent;
            row.code = code;
            return nodes.insert(row, 1, document);
        };
        ASSERT_TRUE(node(Record, u"001001"_s, u"分项记录"_s, NodeKind::Template, root));
        // The code 010501 matches the zl_FbThiName row inserted below, and the record's title
        // 土方开挖分项工程验收记录 is built from that row's name.
        ASSERT_TRUE(node(Lots, u"001002"_s, u"土方开挖检验批"_s, NodeKind::Template, root, u"010501"_s));
        ASSERT_TRUE(nodes.markTemplate(Record, NodeStore::SubItemRecord));
        ASSERT_TRUE(
            db.execute(u"insert into zl_FbThiName(ftna_Code, ftna_Name) values ('010501', '土方开挖')"_s));
        const QStringList verdicts = {u"合格"_s, u"不合格"_s};
        // Two tables go under Lots, 001002001 (1段) and 001002002 (2段). Both get 合格 in the fourth
        // result field, and the fifth is 合格 then 不合格. The record line therefore shows 施工单位 合格 and
        // 监理单位 不合格, so one failing lot is enough to fail the supervision verdict.
        for (int i = 0; i < 2; ++i) {
            // i = 0 gives an id ending in 000, and i = 1 one ending in 001.
            const QString table = u"B0000000-0000-0000-0000-00000000000%1"_s.arg(i);
            ASSERT_TRUE(node(table, u"00100200%1"_s.arg(i + 1), u"%1段"_s.arg(i + 1), NodeKind::Table, Lots));
            ASSERT_TRUE(PdResultStore::write(
                db, table, {u"010501"_s, u"%1段"_s.arg(i + 1), {}, u"合格"_s, verdicts.at(i)}));
            // Each table also gets a standard-set row at row 3.
            StandardSetRow row;
            row.nodeId = table;
            row.row = 3;
            ASSERT_TRUE(StandardSetStore(db).insert(row));
        }
    }

    // Saves the layout for Record: rows 3 to 10, name column 3, construction column 4, supervision
    // column 5. The test calls this only after the runs that must fail without it.
    void setUpSettings()
    {
        DbConnection db;
        ASSERT_TRUE(db.open(path));
        SubItemLayout layout;
        layout.startRow = 3;
        layout.endRow = 10;
        layout.nameCol = 3;
        layout.constructionCol = 4;
        layout.supervisionCol = 5;
        ASSERT_TRUE(SubItemSettings(db).save(layout, Record));
    }

    CliRunner::Result run(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), args);
    }

    TempProgramDir home;
    QString path;
};

TEST_F(SubItemVerbs, ReasonsAndRecords)
{
    // A missing position code is a usage error.
    EXPECT_EQ(run({u"evaluate-subitem"_s, path}).exitCode, 2);
    CliRunner::Result result = run({u"evaluate-subitem"_s, path, u"001002"_s});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(u"分部工程验收评定信息没设置"_s)) << qPrintable(result.err);
    result = run({u"evaluate-subitem"_s, path, u"001"_s});
    EXPECT_EQ(result.exitCode, 1) << "a directory is no lot template";

    setUpSettings();
    result = run({u"evaluate-subitem"_s, path, u"001002"_s});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    // The record's code is the lot template's 001002 followed by 000. pages 1 and lots 2 cover the
    // two tables.
    EXPECT_EQ(result.out,
              u"001002000 土方开挖分项工程验收记录\tpages 1\tlots 2\t施工单位 合格\t监理单位 不合格\n"_s);

    // evaluate-project prints the same record line and then the total.
    result = run({u"evaluate-project"_s, path});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    EXPECT_EQ(result.out,
              u"001002000 土方开挖分项工程验收记录\tpages 1\tlots 2\t施工单位 合格\t监理单位 不合格\n"
              "共评定了1份\n"_s);
    DbConnection db;
    ASSERT_TRUE(db.open(path, true));
    // evaluate-subitem already saved one record, so after evaluate-project there is still exactly
    // one.
    EXPECT_EQ(
        db.scalar(u"select count(*) from zl_ManagerInfo where main_Flag = 1 and main_Type = 2"_s).toInt(), 1)
        << "the second run replaced the first record";
}

} // namespace
