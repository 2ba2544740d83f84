/*
 * Checks that DivisionStatistics builds a division or sub-division record from the statistics
 * template. It counts the lot tables under templates whose code names a sub-item, fills list rows
 * page by page, derives the two conclusions, stores a result row and adds a new table node under
 * the template. The fixture builds the template, a small catalog and saved settings. lotTemplate
 * adds coded templates with tables under "002", and record and at read back the generated
 * workbook's cells. The last test checks StatisticsSettings directly: saving, reading per method,
 * refusing bad numbers and moving the statistics mark.
 */
#include "core/evaluation/DivisionStatistics.h"
#include "core/evaluation/PdResultStore.h"
#include "core/evaluation/StatisticsSettings.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/workbook/CellName.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/ProjectBuilder.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Id of the statistics template node; every generated record is created under it.
const QString Template = u"51515151-0000-0000-0000-000000000001"_s;

// A project with a statistics template (three list rows per page: 4..6) and a small catalog:
// division 01 with sub-divisions 0101, 0102, 0103 and their sub-items.
class DivisionStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(u"p.zlpk"_s);
        // A 10-by-12 page with a title at A1 and a label at B7, below the list rows, so tests can
        // see that the list leaves it alone.
        WorkbookData form = WorkbookData::newWorkbook();
        form.sheets[0].setColCount(10);
        form.sheets[0].setRowCount(12);
        form.sheets[0].setCell(1, 1, cellWith(u"标题"_s));
        form.sheets[0].setCell(2, 7, cellWith(u"质量控制资料"_s));
        ASSERT_TRUE(ProjectBuilder::build(
            path, {{u"001"_s, u"验收记录"_s, 0},
                   {u"001001"_s, u"分部工程质量验收记录"_s, 1, true, Template, WorkbookCodec::encode(form)},
                   {u"002"_s, u"检验批"_s, 0}}));
        ASSERT_TRUE(m_db.open(path));
        // Flag 2 on the template; the generated records carry the same flag.
        ASSERT_TRUE(m_db.execute(u"update zl_ManagerInfo set main_Flag = 2 where main_ManagerInfoID = ?"_s,
                                 {Template}));
        // Only the rows inserted below and the settings saved next are present.
        for (const QString &table :
             {u"zl_FbFirName"_s, u"zl_FbSubName"_s, u"zl_FbThiName"_s, u"zl_FbStatInfo"_s})
            ASSERT_TRUE(m_db.execute(u"delete from "_s + table));
        ASSERT_TRUE(m_db.execute(u"insert into zl_FbFirName(fbna_FbNodeID, fbna_Code, fbna_Name) values "
                                 "('d1', '01', '地基与基础'), ('d2', '02', '主体结构')"_s));
        ASSERT_TRUE(m_db.execute(u"insert into zl_FbSubName(fsna_SubNodeID, fsna_Code, fsna_Name) values "
                                 "('s1', '0101', '地基'), ('s2', '0102', '基础'), ('s3', '0103', '土方')"_s));
        ASSERT_TRUE(
            m_db.execute(u"insert into zl_FbThiName(ftna_NodeID, ftna_Code, ftna_Name) values "
                         "('i1', '010101', '素土地基'), ('i2', '010201', '钢筋'), ('i3', '010202', '模板'), "
                         "('i4', '010301', '土方开挖'), ('i5', '010302', '土方回填'), "
                         "('i6', '010303', '场地平整'), ('i7', '010304', '边坡')"_s));
        // The tests read the name at A1, code cells E2 to H2, list rows 4 to 6 in columns B to E,
        // and the method 1 sub-division column F.
        m_fields = {u"1"_s, u"A"_s, u"2"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s,
                    u"4"_s, u"6"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s};
        QString error;
        // Saved under method 1, so the sub-division column is stored too.
        ASSERT_TRUE(StatisticsSettings(m_db).save(m_fields, Template, 1, &error)) << qPrintable(error);
    }

    static Cell cellWith(const QString &text)
    {
        Cell cell;
        cell.text = text;
        return cell;
    }

    // A lot template of a sub-item (under "002") with `lots` tables; returns the tables' ids.
    QStringList lotTemplate(const QString &code, int lots)
    {
        // The counter gives each template its own index "002001", "002002", and so on, at level 1.
        const QString idx = u"002%1"_s.arg(++m_templates, 3, 10, QChar(u'0'));
        const QString id = u"7E7E7E7E-0000-0000-0000-%1"_s.arg(m_templates, 12, 10, QChar(u'0'));
        QList<NodeSpec> nodes = {{idx, u"模板"_s + code, 1, true, id}};
        QStringList tables;
        for (int i = 1; i <= lots; ++i) {
            const QString table = u"7A7A7A7A-0000-%1-0000-%2"_s.arg(m_templates, 4, 10, QChar(u'0'))
                                      .arg(i, 12, 10, QChar(u'0'));
            // Each table is indexed under its template with a three-digit suffix, at level 2.
            nodes.append(
                {idx + u"%1"_s.arg(i, 3, 10, QChar(u'0')), u"批"_s + QString::number(i), 2, true, table});
            tables << table;
        }
        EXPECT_TRUE(ProjectBuilder::insertNodes(m_db, nodes));
        // The LIKE on the index prefix sets the code on the template and all its tables.
        EXPECT_TRUE(m_db.execute(u"update zl_ManagerInfo set main_Code = ? where main_IdxCode like ?"_s,
                                 {code, idx + u"%"_s}));
        return tables;
    }

    DivisionStatistics::Result run(const CatalogPick &pick, int method = 0)
    {
        NullProgress progress;
        // A fixed date, so the record's edit date can be checked.
        return DivisionStatistics(m_db, method, m_prompter, progress).run(pick, QDate(2025, 5, 6));
    }

    WorkbookData record(const QString &id)
    {
        WorkbookData data;
        QString error;
        // A node with no document decodes an empty array, which fails the expectation.
        EXPECT_TRUE(WorkbookCodec::decode(NodeStore(m_db).document(id).value_or(QByteArray()), &data, &error))
            << qPrintable(error);
        return data;
    }

    static QString at(const WorkbookData &workbook, int sheet, const QString &name)
    {
        // Converts an A1-style name to a column and row; value returns an empty sheet for an index
        // out of range.
        const CellPos pos = *CellName::parse(name);
        return workbook.sheets.value(sheet).cell(pos.col, pos.row).text;
    }

    int nodeCount() const { return m_db.scalar(u"select count(*) from zl_ManagerInfo"_s).toInt(); }

    QTemporaryDir m_dir;
    DbConnection m_db;
    StatisticsFields m_fields;
    SilentPrompter m_prompter;
    int m_templates = 0;
};

TEST_F(DivisionStatisticsTest, SubDivisionRecordHasNumberCellsLotCountsAndResultRow)
{
    lotTemplate(u"010201"_s, 2);
    lotTemplate(u"010202"_s, 1);
    lotTemplate(u"010301"_s, 5); // another sub-division: not listed

    // First field 1 picks a sub-division; later tests use 0 for a division.
    const DivisionStatistics::Result result = run({1, u"0102"_s, u"基础"_s});
    ASSERT_TRUE(result.done) << qPrintable(result.error);
    const std::optional<NodeRow> node = NodeStore(m_db).row(result.nodeId);
    ASSERT_TRUE(node.has_value());
    // The name is the picked name with a fixed suffix.
    EXPECT_EQ(node->name, u"基础子分部工程验收记录"_s);
    EXPECT_EQ(node->kind, NodeKind::Table);
    EXPECT_EQ(node->flag, 2);
    EXPECT_EQ(node->parentId, Template);
    // First child of the template "001001".
    EXPECT_EQ(node->idxCode, u"001001001"_s);
    EXPECT_EQ(m_db.scalar(u"select main_EditDate from zl_ManagerInfo where main_ManagerInfoID = ?"_s,
                          {result.nodeId})
                  .toString()
                  .left(10),
              u"2025-05-06"_s);

    const WorkbookData workbook = record(result.nodeId);
    EXPECT_EQ(at(workbook, 0, u"A1"_s), u"基础"_s);
    // The code cells hold the picked code one character each: "0102" gives 0, 1, 0, 2.
    EXPECT_EQ((QStringList{at(workbook, 0, u"E2"_s), at(workbook, 0, u"F2"_s), at(workbook, 0, u"G2"_s),
                           at(workbook, 0, u"H2"_s)}),
              (QStringList{u"0"_s, u"1"_s, u"0"_s, u"2"_s}));
    // Two tables for "010201" and no stored results, so both conclusions are the passing text.
    EXPECT_EQ((QStringList{at(workbook, 0, u"B4"_s), at(workbook, 0, u"C4"_s), at(workbook, 0, u"D4"_s),
                           at(workbook, 0, u"E4"_s)}),
              (QStringList{u"钢筋"_s, u"2"_s, u"合格"_s, u"合格"_s}));
    EXPECT_EQ(at(workbook, 0, u"B5"_s), u"模板"_s);
    EXPECT_EQ(at(workbook, 0, u"C5"_s), u"1"_s);
    // Only two sub-items qualify, so the third list row stays empty.
    EXPECT_EQ(at(workbook, 0, u"B6"_s), QString());
    // The template's label below the list survives.
    EXPECT_EQ(at(workbook, 0, u"B7"_s), u"质量控制资料"_s);
    EXPECT_EQ(int(workbook.sheets.size()), 1);

    QSqlQuery query;
    ASSERT_TRUE(m_db.select(query, u"select fssr_SubStatID, fssr_Code, fssr_Name, fssr_SGDWResult, "
                                   "fssr_JLDWResult, fssr_ManagerInfoID from zl_FbSubStatResult"_s));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), result.nodeId);
    EXPECT_EQ(query.value(1).toString(), u"0102"_s);
    EXPECT_EQ(query.value(2).toString(), u"基础"_s);
    EXPECT_EQ(query.value(3).toString(), u"合格"_s);
    EXPECT_EQ(query.value(4).toString(), u"合格"_s);
    // The result row uses the record's id both as its own key and as its node link.
    EXPECT_EQ(query.value(5).toString(), result.nodeId);
    EXPECT_FALSE(query.next());
    // A sub-division run writes no division result row.
    EXPECT_EQ(m_db.scalar(u"select count(*) from zl_FbStatResult"_s).toInt(), 0);
}

TEST_F(DivisionStatisticsTest, DivisionListsOnlySubDivisionsWithLotsCountingSubItemsInUse)
{
    lotTemplate(u"010201"_s, 2);
    lotTemplate(u"010202"_s, 3);
    lotTemplate(u"010301"_s, 1);
    lotTemplate(u"010101"_s, 0); // a template without tables counts nothing

    const DivisionStatistics::Result result = run({0, u"01"_s, u"地基与基础"_s});
    ASSERT_TRUE(result.done) << qPrintable(result.error);
    // The count is the number of sub-items in use, not of tables: "基础" has two sub-items with 2
    // and 3 tables and counts 2. "地基" is left out because its template has no tables.
    EXPECT_EQ(result.lines, (QList<StatisticsLine>{{QString(), u"基础"_s, 2, u"合格"_s, u"合格"_s},
                                                   {QString(), u"土方"_s, 1, u"合格"_s, u"合格"_s}}));
    const WorkbookData workbook = record(result.nodeId);
    EXPECT_EQ(at(workbook, 0, u"B4"_s), u"基础"_s);
    EXPECT_EQ(at(workbook, 0, u"C4"_s), u"2"_s);
    EXPECT_EQ(at(workbook, 0, u"B5"_s), u"土方"_s);
    EXPECT_EQ(at(workbook, 0, u"B6"_s), QString());
    // A division fills two number cells only.
    EXPECT_EQ(at(workbook, 0, u"E2"_s), u"0"_s);
    EXPECT_EQ(at(workbook, 0, u"F2"_s), u"1"_s);
    EXPECT_EQ(at(workbook, 0, u"G2"_s), QString());
    EXPECT_EQ(NodeStore(m_db).row(result.nodeId)->name, u"地基与基础分部工程验收记录"_s);
    // Division conclusions go to zl_FbStatResult, keyed by the record and the division code.
    EXPECT_EQ(m_db.scalar(u"select fsre_SGDWResult || '/' || fsre_JLDWResult from zl_FbStatResult "
                          "where fsre_ManagerInfoID = ? and fsre_Code = '01'"_s,
                          {result.nodeId})
                  .toString(),
              u"合格/合格"_s);
}

TEST_F(DivisionStatisticsTest, PagesFollowTheListRows)
{
    // Three rows per page: three entries fill one page, a fourth opens a second page.
    struct Case
    {
        int entries;
        int sheets;
    };
    // Both cases run in one fixture, so each loop ends by deleting the lot templates it added.
    for (const Case &c : {Case{3, 1}, Case{4, 2}}) {
        SCOPED_TRACE(c.entries);
        const QStringList codes = {u"010301"_s, u"010302"_s, u"010303"_s, u"010304"_s};
        for (int i = 0; i < c.entries; ++i)
            lotTemplate(codes.at(i), 1);
        const DivisionStatistics::Result result = run({1, u"0103"_s, u"土方"_s});
        ASSERT_TRUE(result.done) << qPrintable(result.error);
        EXPECT_EQ(result.pages, c.sheets);
        const WorkbookData workbook = record(result.nodeId);
        ASSERT_EQ(int(workbook.sheets.size()), c.sheets);
        // The third entry fills the last list row of page 1.
        EXPECT_EQ(at(workbook, 0, u"B6"_s), u"场地平整"_s);
        if (c.sheets == 2) {
            EXPECT_EQ(workbook.sheets.at(1).label(), u"第2页"_s);
            // Each later page repeats the name at A1.
            EXPECT_EQ(at(workbook, 1, u"A1"_s), u"土方"_s);
            // The fourth entry starts page 2 at the first list row.
            EXPECT_EQ(at(workbook, 1, u"B4"_s), u"边坡"_s);
            EXPECT_EQ(at(workbook, 1, u"C4"_s), u"1"_s);
            EXPECT_EQ(at(workbook, 1, u"B5"_s), QString());
            // The copy is the template's page: no number cells, the labels kept.
            EXPECT_EQ(at(workbook, 1, u"E2"_s), QString());
            EXPECT_EQ(at(workbook, 1, u"B7"_s), u"质量控制资料"_s);
        }
        ASSERT_TRUE(m_db.execute(u"delete from zl_ManagerInfo where main_IdxCode like '002%'"_s));
        // Resets the counter, so the next case reuses the same ids and indexes.
        m_templates = 0;
    }
}

TEST_F(DivisionStatisticsTest, NoEntryLeavesTheHeaderOnlyAndNoConclusions)
{
    lotTemplate(u"010201"_s, 2);
    // No sub-division of "02" is in the catalog, so there is nothing to list.
    const DivisionStatistics::Result result = run({0, u"02"_s, u"主体结构"_s});
    ASSERT_TRUE(result.done) << qPrintable(result.error);
    EXPECT_TRUE(result.lines.isEmpty());
    EXPECT_EQ(result.construction, QString());
    EXPECT_EQ(result.supervision, QString());
    const WorkbookData workbook = record(result.nodeId);
    EXPECT_EQ(at(workbook, 0, u"A1"_s), u"主体结构"_s);
    // The code cells are still filled: "02" puts 2 in F2.
    EXPECT_EQ(at(workbook, 0, u"F2"_s), u"2"_s);
    EXPECT_EQ(at(workbook, 0, u"B4"_s), QString());
    // The result row still exists; coalesce treats missing and empty conclusions alike.
    EXPECT_EQ(m_db.scalar(u"select coalesce(fsre_SGDWResult, '') || '/' || coalesce(fsre_JLDWResult, '') "
                          "from zl_FbStatResult"_s)
                  .toString(),
              u"/"_s);
}

TEST_F(DivisionStatisticsTest, AFailedLotFailsItsLineAndTheConclusion)
{
    const QStringList tables = lotTemplate(u"010201"_s, 2);
    lotTemplate(u"010202"_s, 1);
    // The second table fails for the construction side; the first table's supervision result is
    // recorded as a pass.
    ASSERT_TRUE(PdResultStore::record(m_db, tables.at(1), Party::Construction, u"不合格"_s, QString()));
    ASSERT_TRUE(PdResultStore::record(m_db, tables.at(0), Party::Supervision, u"合格"_s, QString()));

    const DivisionStatistics::Result result = run({1, u"0102"_s, u"基础"_s});
    ASSERT_TRUE(result.done) << qPrintable(result.error);
    const WorkbookData workbook = record(result.nodeId);
    // One failed table fails the construction side of the whole line.
    EXPECT_EQ(at(workbook, 0, u"D4"_s), u"不合格"_s);
    EXPECT_EQ(at(workbook, 0, u"E4"_s), u"合格"_s);
    EXPECT_EQ(at(workbook, 0, u"D5"_s), u"合格"_s);
    // The failed line also fails the record's construction conclusion.
    EXPECT_EQ(result.construction, u"不合格"_s);
    EXPECT_EQ(result.supervision, u"合格"_s);
    // Any text other than the passing text, here "合格", gives "不合格".
    EXPECT_EQ(DivisionStatistics::conclusion({u"合格"_s, u"不符合要求"_s}, u"符合要求"_s), u"不合格"_s);
    // When every text equals the passing text, that text is returned.
    EXPECT_EQ(DivisionStatistics::conclusion({u"符合要求"_s}, u"符合要求"_s), u"符合要求"_s);
}

TEST_F(DivisionStatisticsTest, SamplingMethodListsSubItemsBesideTheirSubDivision)
{
    lotTemplate(u"010202"_s, 2);
    lotTemplate(u"010201"_s, 1);
    lotTemplate(u"010301"_s, 3);
    lotTemplate(u"0199"_s, 4); // names no sub-item: no line

    const DivisionStatistics::Result result = run({0, u"01"_s, u"地基与基础"_s}, 1);
    ASSERT_TRUE(result.done) << qPrintable(result.error);
    // Lines follow code order (010201 before 010202) whatever the creation order. Under method 1
    // the count is the number of tables per sub-item, and the construction side passes with
    // "符合要求".
    EXPECT_EQ(result.lines, (QList<StatisticsLine>{{u"基础"_s, u"钢筋"_s, 1, u"符合要求"_s, u"合格"_s},
                                                   {u"基础"_s, u"模板"_s, 2, u"符合要求"_s, u"合格"_s},
                                                   {u"土方"_s, u"土方开挖"_s, 3, u"符合要求"_s, u"合格"_s}}));
    const WorkbookData workbook = record(result.nodeId);
    // Method 1 writes the sub-division into column F beside each sub-item.
    EXPECT_EQ(at(workbook, 0, u"F4"_s), u"基础"_s);
    EXPECT_EQ(at(workbook, 0, u"B4"_s), u"钢筋"_s);
    EXPECT_EQ(at(workbook, 0, u"F6"_s), u"土方"_s);
    EXPECT_EQ(at(workbook, 0, u"D6"_s), u"符合要求"_s);
    EXPECT_EQ(result.construction, u"符合要求"_s);
    EXPECT_EQ(result.supervision, u"合格"_s);
}

TEST_F(DivisionStatisticsTest, MissingSettingsSayHowAndMakeNoNode)
{
    lotTemplate(u"010201"_s, 1);
    ASSERT_TRUE(m_db.execute(u"delete from zl_FbStatInfo"_s));
    const int before = nodeCount();
    const DivisionStatistics::Result result = run({1, u"0102"_s, u"基础"_s});
    EXPECT_FALSE(result.done);
    // The message says the statistics settings are missing, and the run stops there.
    EXPECT_EQ(m_prompter.messages(), QStringList{u"分部统计信息没有设置\n，请先设置好后再做评定操作"_s});
    // No node is created when settings are missing.
    EXPECT_EQ(nodeCount(), before);
    EXPECT_EQ(m_db.scalar(u"select count(*) from zl_FbSubStatResult"_s).toInt(), 0);
}

TEST_F(DivisionStatisticsTest, EachRunMakesANewRecord)
{
    lotTemplate(u"010201"_s, 1);
    // Records copy the template's code; they must not count as lots of that sub-item.
    ASSERT_TRUE(m_db.execute(u"update zl_ManagerInfo set main_Code = '010201' where main_ManagerInfoID = ?"_s,
                             {Template}));
    const DivisionStatistics::Result first = run({1, u"0102"_s, u"基础"_s});
    const DivisionStatistics::Result second = run({1, u"0102"_s, u"基础"_s});
    ASSERT_TRUE(first.done && second.done);
    EXPECT_NE(first.nodeId, second.nodeId);
    // The second record becomes the template's second child.
    EXPECT_EQ(NodeStore(m_db).row(second.nodeId)->idxCode, u"001001002"_s);
    // Each run adds its own result row.
    EXPECT_EQ(m_db.scalar(u"select count(*) from zl_FbSubStatResult"_s).toInt(), 2);
    // The records are no lot tables of their own.
    EXPECT_EQ(run({1, u"0102"_s, u"基础"_s}).lines.first().count, 1);
}

TEST_F(DivisionStatisticsTest, SettingsStoreTypedFieldsRefuseNonNumbersAndMoveTheMark)
{
    StatisticsSettings settings(m_db);
    StatisticsFields read;
    // Reading under method 1 returns exactly the fields saved in SetUp.
    ASSERT_EQ(settings.read(read, 1), StatisticsSettings::Status::Found);
    EXPECT_EQ(read, m_fields);
    ASSERT_EQ(settings.read(read, 0), StatisticsSettings::Status::Found);
    // Reading under method 0 leaves the sub-division column empty.
    EXPECT_EQ(read.subDivisionColumn, QString()); // shown only under method 1

    StatisticsFields wrong = m_fields;
    wrong.startRow = u"4a"_s;
    QString error;
    EXPECT_FALSE(settings.save(wrong, Template, 0, &error));
    // The message quotes the rejected text.
    EXPECT_EQ(error, u"起始行必须是整数，“4a”不是。"_s);
    ASSERT_EQ(settings.read(read, 1), StatisticsSettings::Status::Found);
    // A refused save leaves the stored start row as it was.
    EXPECT_EQ(read.startRow, u"4"_s);

    // Method 0 keeps the sub-division column; an empty row is stored as "not used".
    StatisticsFields changed = m_fields;
    changed.subDivisionColumn = u"Z"_s;
    changed.nameRow.clear();
    changed.nameCol = u"AA"_s;
    // The template's flag is cleared, so only the save below can mark it again.
    ASSERT_TRUE(
        m_db.execute(u"update zl_ManagerInfo set main_Flag = 0 where main_ManagerInfoID = ?"_s, {Template}));
    ASSERT_TRUE(settings.save(changed, Template, 0, &error)) << qPrintable(error);
    ASSERT_EQ(settings.read(read, 1), StatisticsSettings::Status::Found);
    // The column stays "F", not "Z".
    EXPECT_EQ(read.subDivisionColumn, u"F"_s);
    EXPECT_EQ(read.nameRow, QString());
    EXPECT_EQ(read.nameCol, u"AA"_s);
    // A save replaces the single settings row rather than adding one.
    EXPECT_EQ(m_db.scalar(u"select count(*) from zl_FbStatInfo"_s).toInt(), 1);
    // The save marked the template again.
    EXPECT_EQ(NodeStore(m_db).markedTemplate(NodeStore::Statistics)->id, Template);

    // Removing the settings also clears the statistics mark.
    ASSERT_TRUE(settings.remove(&error)) << qPrintable(error);
    EXPECT_EQ(settings.read(read, 1), StatisticsSettings::Status::None);
    EXPECT_FALSE(NodeStore(m_db).markedTemplate(NodeStore::Statistics).has_value());
}

} // namespace
