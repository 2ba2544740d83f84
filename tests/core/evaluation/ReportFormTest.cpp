/*
 * These tests check how a report form is made from the template marked through ReportFormSettings.
 * A project is built with a form template whose cells lie on its second sheet, a second template,
 * and a lot template that already has one table under it. Each setting is saved per template as a
 * sheet index plus three row/column pairs. ReportFormGeneration::run then adds a table node under
 * the focused template. The node is named from the picked name and the template type, and the
 * picked name goes into the configured cells of its copied workbook. SetUp empties the settings
 * table, so every test starts with nothing set.
 */
#include "core/evaluation/ReportFormGeneration.h"
#include "core/evaluation/ReportFormSettings.h"
#include "core/shell/Prompter.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/ProjectBuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// The ids of the report template, the second template and the lot template given to
// ProjectBuilder.
const QString Report = u"B0B0B0B0-0000-0000-0000-000000000001"_s;
const QString Other = u"B0B0B0B0-0000-0000-0000-000000000002"_s;
const QString Lot = u"B0B0B0B0-0000-0000-0000-000000000003"_s;

// A report-form template on two sheets (the cells are on sheet 1) and a lot template beside it.
class ReportFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        WorkbookData form = WorkbookData::newWorkbook();
        // The title at column 1, row 1 of sheet 1 is what a row of 0 or an empty row leaves in
        // place.
        form.sheets.append(Sheet(u"第2页"_s, 9, 9));
        Cell title;
        title.text = u"工程报验申请表"_s;
        form.sheets[1].setCell(1, 1, title);
        ASSERT_TRUE(ProjectBuilder::build(
            m_dir.filePath(u"p.zlpk"_s),
            {{u"001"_s, u"报验"_s, 0},
             {u"001001"_s, u"工程报验申请表"_s, 1, true, Report, WorkbookCodec::encode(form)},
             {u"001002"_s, u"其他模板"_s, 1, true, Other},
             {u"002"_s, u"检验批"_s, 0},
             {u"002001"_s, u"土方开挖检验批"_s, 1, true, Lot},
             {u"002001001"_s, u"已有表格"_s, 2}}));
        ASSERT_TRUE(m_db.open(m_dir.filePath(u"p.zlpk"_s)));
        ASSERT_TRUE(m_db.execute(u"delete from zl_BybInfoSet"_s));
    }

    // Fields come in row/column pairs with letter columns: ("1", "A") is column 1, row 1, and
    // ("5", "B") is column 2, row 5. The sheet defaults to 1.
    bool save(const QString &templateId, const ReportFormFields &fields, int sheet = 1)
    {
        QString error;
        const bool ok = ReportFormSettings(m_db).save(templateId, sheet, fields, &error);
        EXPECT_TRUE(ok) << qPrintable(error);
        return ok;
    }

    ReportFormGeneration::Result generate(const QString &picked, int templateType,
                                          const QString &focused = Lot)
    {
        // A fixed date keeps each run the same from test to test.
        return ReportFormGeneration::run(m_db, picked, focused, templateType, m_prompter, QDate(2025, 5, 6));
    }

    // The text of a cell of the node's stored workbook.
    QString text(const QString &id, int sheet, int col, int row)
    {
        // A node without a stored document decodes an empty byte array, and a sheet index that
        // does not exist reads as an empty sheet.
        WorkbookData data;
        EXPECT_TRUE(
            WorkbookCodec::decode(NodeStore(m_db).document(id).value_or(QByteArray()), &data, nullptr));
        return data.sheets.value(sheet).cell(col, row).text;
    }

    int nodeCount() const { return m_db.scalar(u"select count(*) from zl_ManagerInfo"_s).toInt(); }

    QTemporaryDir m_dir;
    DbConnection m_db;
    SilentPrompter m_prompter;
};

TEST_F(ReportFormTest, SubItemFormIsNamedByTemplateTypeAndFilledAtItsCells)
{
    ASSERT_TRUE(save(Report, {u"1"_s, u"A"_s, u"3"_s, u"C"_s, u"5"_s, u"B"_s}));
    EXPECT_EQ(NodeStore(m_db).markedTemplate(NodeStore::ReportForm)->id, Report);
    const QString picked =
        ReportFormGeneration::pickedName(u"土方开挖"_s, ReportFormGeneration::Kind::SubItem);
    EXPECT_EQ(picked, u"土方开挖分项"_s);

    const ReportFormGeneration::Result result = generate(picked, 0);
    ASSERT_TRUE(result.done) << qPrintable(result.error);
    const std::optional<NodeRow> node = NodeStore(m_db).row(result.nodeId);
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(node->name, u"土方开挖分项工程报验申请表"_s);
    EXPECT_EQ(node->kind, NodeKind::Table);
    EXPECT_EQ(node->flag, 3);
    // Under the focused template: parent and position code agree.
    EXPECT_EQ(node->parentId, Lot);
    // The lot template is 002001 and already has child 002001001, so the new node takes the next
    // code, 002001002.
    EXPECT_EQ(node->idxCode, u"002001002"_s);
    EXPECT_EQ(text(result.nodeId, 1, 1, 1), u"土方开挖分项"_s);
    EXPECT_EQ(text(result.nodeId, 1, 3, 3), u"土方开挖分项"_s);
    EXPECT_EQ(text(result.nodeId, 1, 2, 5), u"土方开挖分项工程验收记录"_s);
    // Only sheet 1 is filled; the same cell on sheet 0 stays empty.
    EXPECT_EQ(text(result.nodeId, 0, 2, 5), QString());

    // Template type 2 with the Division kind gives the quality-report name. The third pair gets
    // the picked name with 工程 appended.
    const ReportFormGeneration::Result quality =
        generate(ReportFormGeneration::pickedName(u"地基与基础"_s, ReportFormGeneration::Kind::Division), 2);
    ASSERT_TRUE(quality.done);
    EXPECT_EQ(quality.nodeName, u"地基与基础分部工程质量报验表"_s);
    EXPECT_EQ(text(quality.nodeId, 1, 2, 5), u"地基与基础分部工程"_s);
}

TEST_F(ReportFormTest, RowZeroOrEmptyLeavesTheCellAsTheTemplateHasIt)
{
    // Row "0" in the first pair and an empty row in the second leave those cells as the template
    // has them; the third pair is still written.
    ASSERT_TRUE(save(Report, {u"0"_s, u"A"_s, QString(), u"C"_s, u"5"_s, u"B"_s}));
    const ReportFormGeneration::Result result = generate(u"基础子分部"_s, 0);
    ASSERT_TRUE(result.done) << qPrintable(result.error);
    EXPECT_EQ(text(result.nodeId, 1, 1, 1), u"工程报验申请表"_s);
    EXPECT_EQ(text(result.nodeId, 1, 3, 3), QString());
    EXPECT_EQ(text(result.nodeId, 1, 2, 5), u"基础子分部工程验收记录"_s);
}

TEST_F(ReportFormTest, WithoutSettingsNothingIsMade)
{
    const int before = nodeCount();
    EXPECT_FALSE(generate(u"土方开挖分项"_s, 0).done);
    // Without a saved setting, one message is shown and no node is added.
    EXPECT_EQ(m_prompter.messages(), QStringList{u"评验表未设置，请先设置评验表"_s});
    EXPECT_EQ(nodeCount(), before);
    // A table is no place for a form.
    ASSERT_TRUE(save(Report, {u"1"_s, u"A"_s, u"3"_s, u"C"_s, u"5"_s, u"B"_s}));
    // The focused node is the existing table under the lot template, so generation refuses and the
    // node count stays the same.
    const QString table = NodeStore(m_db).resolve(u"002001001"_s);
    EXPECT_FALSE(generate(u"土方开挖分项"_s, 0, table).done);
    EXPECT_EQ(nodeCount(), before);
}

TEST_F(ReportFormTest, TheMarkedTemplatesOwnRowCountsAndDeletingClearsTheMark)
{
    // Settings of another template stored first must not steer the marked template's form.
    ASSERT_TRUE(save(Other, {u"2"_s, u"B"_s, QString(), QString(), QString(), QString()}));
    ASSERT_TRUE(save(Report, {u"1"_s, u"A"_s, QString(), QString(), QString(), QString()}));
    // After Report is saved, the other template's flag reads 0, and generation follows Report's
    // fields only.
    EXPECT_EQ(NodeStore(m_db).row(Other)->flag, 0);
    const ReportFormGeneration::Result result = generate(u"钢筋分项"_s, 0, Report);
    ASSERT_TRUE(result.done) << qPrintable(result.error);
    EXPECT_EQ(text(result.nodeId, 1, 1, 1), u"钢筋分项"_s);
    EXPECT_EQ(NodeStore(m_db).row(result.nodeId)->parentId, Report);

    ReportFormFields fields;
    int sheet = -1;
    ASSERT_EQ(ReportFormSettings(m_db).read(Report, fields, &sheet), ReportFormSettings::Status::Found);
    EXPECT_EQ(sheet, 1);
    EXPECT_EQ(fields, (ReportFormFields{u"1"_s, u"A"_s, QString(), QString(), QString(), QString()}));

    QString error;
    // The first pair's row must be an integer; "x" makes save fail and return the message below.
    EXPECT_FALSE(ReportFormSettings(m_db).save(Report, 0, {u"x"_s, u"A"_s, {}, {}, {}, {}}, &error));
    EXPECT_EQ(error, u"工程名称位置的行必须是整数，“x”不是。"_s);

    // Removing Report's setting also clears the marked report-form template, but leaves the other
    // template's setting in place.
    ASSERT_TRUE(ReportFormSettings(m_db).remove(Report, &error)) << qPrintable(error);
    EXPECT_EQ(ReportFormSettings(m_db).read(Report, fields), ReportFormSettings::Status::None);
    EXPECT_FALSE(NodeStore(m_db).markedTemplate(NodeStore::ReportForm).has_value());
    EXPECT_EQ(ReportFormSettings(m_db).read(Other, fields), ReportFormSettings::Status::Found);
}

} // namespace
