// Sub-item evaluation: the record's pages, lot rows and conclusions, its node with its rows, the
// replacement of earlier records, and a project left as it was when anything fails.
#include "core/evaluation/SubItemEvaluation.h"
#include "core/evaluation/DivisionCatalog.h"
#include "core/evaluation/PdResultStore.h"
#include "core/evaluation/ProjectEvaluation.h"
#include "core/evaluation/StandardSetStore.h"
#include "core/evaluation/SubItemSettings.h"
#include "core/shell/Progress.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/ProjectBuilder.h"
#include "support/ScriptedPrompter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// The record template, which SetUp marks as the sub-item record template.
const QString RecordTemplate = u"A0000000-0000-0000-0000-000000000001"_s;
// The two lot templates, under directory 002 with codes 010501 and 010502. Only LotTemplate gets
// lots in most tests.
const QString LotTemplate = u"B0000000-0000-0000-0000-000000000001"_s;
const QString OtherTemplate = u"B0000000-0000-0000-0000-000000000002"_s;
// Every layout cell below is pre-filled with this text in the record template, so any cell the
// evaluation leaves alone still reads Template.
const QString Template = u"模板"_s; // what the record template holds in the cells the evaluation fills

// Lot rows 5..14 (10 per page); running number in B, part in C, verdicts in D and E.
SubItemLayout testLayout()
{
    // Positions are 1-based, with columns as numbers (3 is C). The sub-item name goes at column 1,
    // row 1. The lot count goes at column 6, row 2. The quality conclusions go on row 16, and the
    // check results on row 18, each in columns 4 and 5.
    SubItemLayout layout;
    layout.subItemNameRow = 1;
    layout.subItemNameCol = 1;
    layout.lotCountRow = 2;
    layout.lotCountCol = 6;
    layout.startRow = 5;
    layout.endRow = 14;
    layout.nameCol = 3;
    layout.constructionCol = 4;
    layout.supervisionCol = 5;
    layout.qualityRow = 16;
    layout.constructionQualityCol = 4;
    layout.supervisionQualityCol = 5;
    layout.checkResultRow = 18;
    layout.constructionCheckCol = 4;
    layout.supervisionCheckCol = 5;
    return layout;
}

class SubItemEvaluationTest : public ::testing::Test
{
protected:
    // One record workbook serves as the document of the record template, the lot templates and
    // every lot. It has one sheet of 10 columns by 21 rows.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(ProjectBuilder::build(m_dir.filePath(u"p.zlpk"_s), {}));
        ASSERT_TRUE(m_db.open(m_dir.filePath(u"p.zlpk"_s)));
        Workbook record;
        record.clear();
        record.setColCount(0, 10);
        record.setRowCount(0, 21);
        record.setSheetLabel(0, u"记录"_s);
        // Lot rows 5..14, columns 2..5, get the template text, so that page 3 of the 21-lot test
        // shows which rows the evaluation empties.
        for (int row = 5; row <= 14; ++row)
            for (int col = 2; col <= 5; ++col)
                record.setCellText(0, col, row, Template);
        for (int col : {4, 5}) {
            record.setCellText(0, col, 16, Template);
            record.setCellText(0, col, 18, Template);
        }
        // Column 7, rows 18 and 19, are where the method-1 test's transposed check-result cells
        // land.
        record.setCellText(0, 7, 18, Template);
        record.setCellText(0, 7, 19, Template);
        m_recordBytes = WorkbookCodec::encode(record.data());
        NodeStore nodes(m_db);
        // Directory 001 holds the record template. Directory 002 holds both lot templates, whose
        // parent ids come from node() as padded idx codes.
        ASSERT_TRUE(nodes.insert(node(u"001"_s, u"验收记录"_s, NodeKind::Directory), 1, {}));
        ASSERT_TRUE(nodes.insert(
            node(u"001001"_s, u"分项工程质量验收记录"_s, NodeKind::Template, RecordTemplate, u"001"_s), 1,
            m_recordBytes));
        ASSERT_TRUE(nodes.insert(node(u"002"_s, u"土方"_s, NodeKind::Directory), 2, {}));
        ASSERT_TRUE(nodes.insert(
            node(u"002001"_s, u"土方开挖检验批"_s, NodeKind::Template, LotTemplate, u"002"_s, u"010501"_s), 1,
            m_recordBytes));
        ASSERT_TRUE(nodes.insert(
            node(u"002002"_s, u"土方回填检验批"_s, NodeKind::Template, OtherTemplate, u"002"_s, u"010502"_s),
            2, m_recordBytes));
        // Maps the lot codes to sub-item names; the record's name, header cell and result name
        // come from this table.
        ASSERT_TRUE(
            m_db.execute(u"insert into zl_FbThiName(ftna_NodeID, ftna_Iorder, ftna_Code, ftna_Name) "
                         "values ('X1', 1, '010501', '土方开挖'), ('X2', 2, '010502', '土方回填')"_s));
        // Saves the layout and marks RecordTemplate as the sub-item record template.
        ASSERT_TRUE(SubItemSettings(m_db).saveAndMark(testLayout(), RecordTemplate));
        // A binding of the record template: the generated record takes it over.
        ASSERT_TRUE(
            m_db.execute(u"insert into zl_CellInfo(clif_ManagerInfoID, clif_Sheet, clif_Row, clif_Col, "
                         "clif_Type, clif_CodeName) values (?, 0, 3, 2, 4, '施工单位')"_s,
                         {RecordTemplate}));
    }

    // An id is the idx code left-padded with '0' to 12 digits after a fixed prefix, so "001"
    // becomes "C0000000-0000-0000-0000-000000000001". A parent code is padded the same way, which
    // is why "002" matches directory 002's id.
    static NodeRow node(const QString &idx, const QString &name, NodeKind kind, const QString &id = {},
                        const QString &parentCode = {}, const QString &code = {})
    {
        NodeRow row;
        row.idxCode = idx;
        row.name = name;
        row.kind = kind;
        row.id = id.isEmpty() ? u"C0000000-0000-0000-0000-%1"_s.arg(idx, 12, u'0') : id;
        row.parentId = parentCode.isEmpty() ? PositionCode::RootParentId
                                            : u"C0000000-0000-0000-0000-%1"_s.arg(parentCode, 12, u'0');
        row.code = code;
        return row;
    }

    // The same padding with a D prefix, so "002001001" gives
    // "D0000000-0000-0000-0000-000002001001", the first lot under LotTemplate.
    static QString lotId(const QString &idxCode)
    {
        return u"D0000000-0000-0000-0000-%1"_s.arg(idxCode, 12, u'0');
    }

    // A lot table under `parent` at position `order` with its verdicts; hidden when !visible.
    void addLot(const QString &parent, int order, const QString &name, const QString &construction,
                const QString &supervision, bool visible = true)
    {
        const std::optional<NodeRow> owner = NodeStore(m_db).row(parent);
        ASSERT_TRUE(owner);
        NodeRow row;
        row.idxCode = PositionCode::child(owner->idxCode, order);
        row.id = lotId(row.idxCode);
        row.parentId = parent;
        row.name = name;
        row.kind = NodeKind::Table;
        row.visible = visible;
        ASSERT_TRUE(NodeStore(m_db).insert(row, order, m_recordBytes));
        ASSERT_TRUE(PdResultStore::write(
            m_db, row.id, PdResult{u"010501"_s, name, u"%1m³"_s.arg(order), construction, supervision}));
    }

    // Adds lots 1..count named by their number. Only the lot named `failing` gets the failing
    // construction verdict; all supervision verdicts pass.
    void addLots(int count, const QString &failing = {})
    {
        for (int i = 1; i <= count; ++i) {
            const QString name = u"第%1段"_s.arg(i);
            addLot(LotTemplate, i, name, name == failing ? u"不合格"_s : u"合格"_s, u"合格"_s);
        }
    }

    // The clock is pinned to a fixed date so main_EditDate can be compared. method selects the
    // layout variant, with 1 writing check results transposed.
    SubItemEvaluation::Result evaluate(int method = 0)
    {
        SubItemEvaluation evaluation(m_db, method);
        evaluation.setToday([] { return QDate(2026, 3, 5); });
        return evaluation.evaluate(LotTemplate);
    }

    // Decodes the node's stored workbook. A missing or undecodable document is reported, and an
    // empty WorkbookData is returned.
    WorkbookData recordOf(const QString &id)
    {
        WorkbookData data;
        const std::optional<QByteArray> bytes = NodeStore(m_db).document(id);
        EXPECT_TRUE(bytes && WorkbookCodec::decode(*bytes, &data, nullptr));
        return data;
    }

    static QString text(const WorkbookData &data, int sheet, int col, int row)
    {
        return data.sheets.value(sheet).cell(col, row).text;
    }

    // Generated records are LotTemplate's table children with flag 1. Lots added by addLot are not
    // among them, as the rerun test's single hit shows.
    QList<NodeRow> records()
    {
        QList<NodeRow> children;
        EXPECT_TRUE(NodeStore(m_db).children(LotTemplate, true, children));
        QList<NodeRow> found;
        for (const NodeRow &row : children)
            if (row.kind == NodeKind::Table && row.flag == 1)
                found << row;
        return found;
    }

    int count(const QString &sql, const QVariantList &params = {})
    {
        return m_db.scalar(sql, params).toInt();
    }

    QTemporaryDir m_dir;
    DbConnection m_db;
    QByteArray m_recordBytes;
};

TEST_F(SubItemEvaluationTest, TwentyOneLotsFillThreePagesInTreeOrder)
{
    // Added out of order, with a hidden lot and a lot without a result row: the record follows
    // the tree and lists the evaluated visible lots only.
    for (int i = 21; i >= 1; --i)
        addLot(LotTemplate, i, u"第%1段"_s.arg(i), u"合格"_s, i == 7 ? QString() : u"合格"_s);
    // Lot 30 is hidden and lot 31 has no result row, so both are left out of the 21 listed lots.
    addLot(LotTemplate, 30, u"已删除"_s, u"不合格"_s, u"不合格"_s, false);
    NodeRow unevaluated;
    unevaluated.idxCode = u"002001031"_s;
    unevaluated.id = u"E0000000-0000-0000-0000-000000000031"_s;
    unevaluated.parentId = LotTemplate;
    unevaluated.name = u"未评定"_s;
    unevaluated.kind = NodeKind::Table;
    ASSERT_TRUE(NodeStore(m_db).insert(unevaluated, 31, m_recordBytes));

    const SubItemEvaluation::Result result = evaluate();
    ASSERT_TRUE(result.ok()) << qPrintable(result.message);
    EXPECT_EQ(result.lots, 21);
    // With 10 lot rows per page, 21 lots give pages of 10, 10 and 1. The first sheet keeps the
    // template's label, and the added sheets are numbered from 2.
    EXPECT_EQ(result.pages, 3);
    EXPECT_EQ(result.construction, u"合格"_s);
    EXPECT_EQ(result.supervision, u"合格"_s) << "an empty verdict does not fail";

    const WorkbookData data = recordOf(result.record.id);
    ASSERT_EQ(data.sheets.size(), 3);
    EXPECT_EQ(data.sheets[0].label(), u"记录"_s);
    EXPECT_EQ(data.sheets[1].label(), u"第2页"_s);
    EXPECT_EQ(data.sheets[2].label(), u"第3页"_s);
    for (int sheet = 0; sheet < 3; ++sheet) {
        SCOPED_TRACE(sheet);
        EXPECT_EQ(text(data, sheet, 1, 1), u"土方开挖"_s);
        EXPECT_EQ(text(data, sheet, 6, 2), u"21"_s);
        for (int col : {4, 5}) {
            EXPECT_EQ(text(data, sheet, col, 16), u"完整"_s);
            EXPECT_EQ(text(data, sheet, col, 18), u"合格"_s);
        }
        // The first lot row of each page carries the running number across pages.
        const int first = sheet * 10 + 1;
        EXPECT_EQ(text(data, sheet, 2, 5), QString::number(first));
        EXPECT_EQ(text(data, sheet, 3, 5), u"第%1段"_s.arg(first));
    }
    EXPECT_EQ(text(data, 0, 3, 14), u"第10段"_s);
    // Lot 7 sits on page 0, row 5 + 6 = 11.
    EXPECT_EQ(text(data, 0, 5, 11), QString()) << "lot 7 has no supervision verdict";
    EXPECT_EQ(text(data, 0, 4, 11), u"合格"_s);
    // Page 3: one lot, nine emptied rows.
    for (int row = 6; row <= 14; ++row)
        for (int col = 2; col <= 5; ++col)
            EXPECT_EQ(text(data, 2, col, row), QString()) << col << "," << row;

    const NodeRow &record = result.record;
    const std::optional<NodeRow> stored = NodeStore(m_db).row(record.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, u"土方开挖分项工程验收记录"_s);
    // The record's idx code is its parent's code followed by "000", which puts it ahead of lot 001
    // and makes it the first visible child.
    EXPECT_EQ(stored->idxCode, u"002001000"_s);
    EXPECT_EQ(stored->parentId, LotTemplate);
    EXPECT_EQ(stored->code, u"010501"_s);
    EXPECT_EQ(stored->kind, NodeKind::Table);
    EXPECT_EQ(stored->flag, 1);
    EXPECT_EQ(record.id.size(), 36);
    EXPECT_EQ(record.id, record.id.toUpper());
    EXPECT_EQ(NodeStore(m_db).visibleChildren(LotTemplate).first().id, record.id) << "first child";
    // The concatenation packs the edit date, the order (-1) and three flags: 1, 1 and then 0 for
    // main_IsGB.
    EXPECT_EQ(
        m_db.scalar(u"select main_EditDate || '/' || main_Iorder || '/' || main_IsSGDW || main_IsJLDW || "
                    "main_IsGB from zl_ManagerInfo where main_ManagerInfoID = ?"_s,
                    {record.id})
            .toString(),
        u"2026-03-05/-1/110"_s);
    PdResult recorded;
    ASSERT_TRUE(PdResultStore::read(m_db, record.id, recorded));
    // The record's own result holds the sub-item code and name, no quantity, and both overall
    // verdicts.
    EXPECT_EQ(recorded, (PdResult{u"010501"_s, u"土方开挖"_s, QString(), u"合格"_s, u"合格"_s}));
}

// Lot 15 fails construction only.
TEST_F(SubItemEvaluationTest, OneFailingLotWritesNoConclusionOnAnyPage)
{
    addLots(21, u"第15段"_s);
    const SubItemEvaluation::Result result = evaluate();
    ASSERT_TRUE(result.ok()) << qPrintable(result.message);
    EXPECT_EQ(result.construction, u"不合格"_s);
    EXPECT_EQ(result.supervision, u"合格"_s);
    const WorkbookData data = recordOf(result.record.id);
    ASSERT_EQ(data.sheets.size(), 3);
    for (int sheet = 0; sheet < 3; ++sheet) {
        // Construction's conclusion cells on rows 16 and 18 keep the template text on every page,
        // while supervision's are filled.
        EXPECT_EQ(text(data, sheet, 4, 16), Template) << "the template's text stays";
        EXPECT_EQ(text(data, sheet, 4, 18), Template);
        EXPECT_EQ(text(data, sheet, 5, 16), u"完整"_s) << "the supervision unit's lots all pass";
        EXPECT_EQ(text(data, sheet, 5, 18), u"合格"_s);
    }
    // Page 2 starts with lot 11 at row 5, so lot 15 is at row 9.
    EXPECT_EQ(text(data, 1, 4, 9), u"不合格"_s) << "lot 15 on page 2";
    PdResult recorded;
    ASSERT_TRUE(PdResultStore::read(m_db, result.record.id, recorded));
    EXPECT_EQ(recorded.construction, u"不合格"_s);
}

TEST_F(SubItemEvaluationTest, VerdictsFailOnlyWhenTheySayNo)
{
    // Empty and blank verdicts pass, and so does an empty list. Only a negative verdict such as
    // the two failing wordings makes allPass false.
    const std::pair<QStringList, bool> cases[] = {
        {{u"合格"_s, QString(), u"  "_s}, true},
        {{u"符合要求"_s, u"合格"_s}, true},
        {{u"合格"_s, u"不合格"_s}, false},
        {{u"不符合要求"_s}, false},
        {{}, true},
    };
    for (const auto &[verdicts, passes] : cases)
        EXPECT_EQ(SubItemEvaluation::allPass(verdicts), passes) << verdicts.join(u',').toStdString();
    // With the first argument false, the second picks between the two failing wordings.
    EXPECT_EQ(SubItemEvaluation::conclusion(false, true, 1), u"不符合要求"_s);
    EXPECT_EQ(SubItemEvaluation::conclusion(false, false, 1), u"不合格"_s);
}

TEST_F(SubItemEvaluationTest, MethodOneWritesTransposedCellsAndNeverComplete)
{
    // The check result's row and columns are read the other way round under method 1, so they name
    // column 7 and rows 18 and 19.
    SubItemLayout layout = testLayout();
    layout.checkResultRow = 7;        // a column under method 1
    layout.constructionCheckCol = 18; // rows
    layout.supervisionCheckCol = 19;
    ASSERT_TRUE(SubItemSettings(m_db).save(layout, RecordTemplate));
    addLots(3);
    const SubItemEvaluation::Result result = evaluate(1);
    ASSERT_TRUE(result.ok()) << qPrintable(result.message);
    EXPECT_EQ(result.construction, u"符合要求"_s);
    EXPECT_EQ(result.supervision, u"合格"_s);
    const WorkbookData data = recordOf(result.record.id);
    EXPECT_EQ(text(data, 0, 7, 18), u"符合要求"_s);
    EXPECT_EQ(text(data, 0, 7, 19), u"合格"_s);
    // Method 1 never writes the quality text into any used cell, and (4,18), a method-0 position,
    // keeps the template text.
    for (const CellPos &pos : data.sheets[0].usedCells())
        EXPECT_NE(text(data, 0, pos.col, pos.row), u"完整"_s) << pos.col << "," << pos.row;
    EXPECT_EQ(text(data, 0, 4, 18), Template);
}

// The first run copies the record template's single cell binding into its record.
TEST_F(SubItemEvaluationTest, RerunReplacesTheRecordWithItsRows)
{
    addLots(4);
    const SubItemEvaluation::Result first = evaluate();
    ASSERT_TRUE(first.ok()) << qPrintable(first.message);
    EXPECT_EQ(count(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {first.record.id}),
              1);
    // A fifth lot with a failing construction verdict makes the second run's result differ from
    // the first.
    addLot(LotTemplate, 5, u"第5段"_s, u"不合格"_s, u"合格"_s);
    const SubItemEvaluation::Result second = evaluate();
    ASSERT_TRUE(second.ok()) << qPrintable(second.message);
    // The second run deletes the earlier record and reports its id in removedIds.
    EXPECT_EQ(second.removedIds, QStringList{first.record.id});

    const QList<NodeRow> left = records();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().id, second.record.id);
    EXPECT_FALSE(NodeStore(m_db).row(first.record.id));
    // The old record's binding and result rows go with it. The new record has one of each.
    EXPECT_EQ(count(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {first.record.id}),
              0);
    EXPECT_EQ(count(u"select count(*) from zl_PdResult where pdre_ManagerInfoID = ?"_s, {first.record.id}),
              0);
    EXPECT_EQ(count(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {second.record.id}),
              1);
    EXPECT_EQ(count(u"select count(*) from zl_PdResult where pdre_ManagerInfoID = ?"_s, {second.record.id}),
              1);
    // The settings table still holds the single row saved in SetUp.
    EXPECT_EQ(count(u"select count(*) from zl_PdInfoSet"_s), 1) << "records take no copy of the settings";
    EXPECT_EQ(second.construction, u"不合格"_s);
    // Five lots fit on one page, so the new record has one sheet.
    EXPECT_EQ(recordOf(second.record.id).sheets.size(), 1);
}

TEST_F(SubItemEvaluationTest, NothingChangesWhenItCannotEvaluate)
{
    addLots(2);
    const int nodes = count(u"select count(*) from zl_ManagerInfo"_s);
    const int results = count(u"select count(*) from zl_PdResult"_s);

    // With the settings removed, evaluation stops with NoSettings and its fixed message.
    ASSERT_TRUE(SubItemSettings(m_db).remove());
    SubItemEvaluation::Result result = evaluate();
    EXPECT_EQ(result.status, SubItemEvaluation::Status::NoSettings);
    EXPECT_EQ(result.message, u"分部工程验收评定信息没设置\n，请先设置好后在做评定操作"_s);

    // Settings pointing off the record's sheet are refused whole.
    SubItemLayout outside = testLayout();
    // Column 12 lies beyond the sheet's 10 columns. The message names the first bad cell, column L
    // (12) at start row 5.
    outside.supervisionCol = 12;
    ASSERT_TRUE(SubItemSettings(m_db).save(outside, RecordTemplate));
    result = evaluate();
    EXPECT_EQ(result.status, SubItemEvaluation::Status::BadSettings);
    EXPECT_TRUE(result.message.contains(u"L5"_s)) << qPrintable(result.message);

    ASSERT_TRUE(SubItemSettings(m_db).save(testLayout(), RecordTemplate));
    // With no record template marked, evaluation stops with NoRecordTemplate.
    ASSERT_TRUE(NodeStore(m_db).clearTemplateMark(NodeStore::SubItemRecord));
    EXPECT_EQ(evaluate().status, SubItemEvaluation::Status::NoRecordTemplate);
    ASSERT_TRUE(NodeStore(m_db).markTemplate(RecordTemplate, NodeStore::SubItemRecord));
    // OtherTemplate has no lots, so the result is NoLots.
    EXPECT_EQ(SubItemEvaluation(m_db, 0).evaluate(OtherTemplate).status, SubItemEvaluation::Status::NoLots);

    // None of the refused runs added nodes or result rows.
    EXPECT_EQ(count(u"select count(*) from zl_ManagerInfo"_s), nodes);
    EXPECT_EQ(count(u"select count(*) from zl_PdResult"_s), results);
}

TEST_F(SubItemEvaluationTest, AFailureMidwayLeavesTheEarlierRecord)
{
    addLots(3);
    const SubItemEvaluation::Result first = evaluate();
    ASSERT_TRUE(first.ok());
    const int nodes = count(u"select count(*) from zl_ManagerInfo"_s);
    // The last write of the evaluation fails.
    ASSERT_TRUE(m_db.execute(u"create trigger refuse before insert on zl_PdResult "
                             "begin select raise(abort, 'refused'); end"_s));
    const SubItemEvaluation::Result failed = evaluate();
    EXPECT_EQ(failed.status, SubItemEvaluation::Status::Failed);
    EXPECT_TRUE(failed.message.contains(u"refused"_s)) << qPrintable(failed.message);
    ASSERT_TRUE(m_db.execute(u"drop trigger refuse"_s));

    // Only the first record remains, with its binding and result rows, and the node count is
    // unchanged. So the failed run's writes and its removal of the earlier record were all undone.
    const QList<NodeRow> left = records();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().id, first.record.id);
    EXPECT_EQ(count(u"select count(*) from zl_ManagerInfo"_s), nodes);
    EXPECT_EQ(count(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {first.record.id}),
              1);
    EXPECT_EQ(count(u"select count(*) from zl_PdResult where pdre_ManagerInfoID = ?"_s, {first.record.id}),
              1);
}

// ---- Settings -------------------------------------------------------------------------------------

TEST_F(SubItemEvaluationTest, SettingsKeepOneRowAndMoveOnlyTheirMark)
{
    // Another template is marked for statistics, to show that saveAndMark moves only the sub-item
    // record mark.
    ASSERT_TRUE(NodeStore(m_db).markTemplate(OtherTemplate, NodeStore::Statistics));
    SubItemLayout changed = testLayout();
    changed.endRow = 30;
    changed.numberCols = {9, 10, 0, 0, 0, 0};
    SubItemSettings settings(m_db);
    ASSERT_TRUE(settings.saveAndMark(changed, LotTemplate));
    SubItemLayout read;
    // The layout reads back equal to what was saved, numberCols included.
    ASSERT_EQ(settings.read(read), SubItemSettings::Read::Found);
    EXPECT_EQ(read, changed);
    EXPECT_EQ(count(u"select count(*) from zl_PdInfoSet"_s), 1);
    // The settings table keeps one row, still attached to RecordTemplate even though the mark
    // moved to LotTemplate.
    EXPECT_EQ(m_db.scalar(u"select pise_ManagerInfoID from zl_PdInfoSet"_s).toString(), RecordTemplate)
        << "the row keeps the template it was first saved for";
    EXPECT_EQ(NodeStore(m_db).markedTemplate(NodeStore::SubItemRecord)->id, LotTemplate);
    EXPECT_EQ(NodeStore(m_db).markedTemplate(NodeStore::Statistics)->id, OtherTemplate);

    SubItemLayout backwards = testLayout();
    backwards.endRow = 4;
    // An end row of 4 before start row 5 is refused with a message, and the mark stays on
    // LotTemplate.
    EXPECT_FALSE(settings.saveAndMark(backwards, RecordTemplate));
    EXPECT_EQ(settings.lastError(), u"检验批细项位置的结束行不能小于起始行"_s);
    EXPECT_EQ(NodeStore(m_db).markedTemplate(NodeStore::SubItemRecord)->id, LotTemplate);

    // remove reports success again when there is no row left.
    ASSERT_TRUE(settings.remove());
    EXPECT_EQ(settings.read(read), SubItemSettings::Read::Missing);
    EXPECT_TRUE(settings.remove()) << "nothing left to delete is no failure";
}

TEST(SubItemSettingsText, FieldsReadAsTheDialogShowsThem)
{
    // Surrounding spaces are ignored. Empty text, letters, decimals and negatives all read as row
    // 0.
    EXPECT_EQ(SubItemSettings::rowFromText(u" 12 "_s), 12);
    for (const QString &bad : {u""_s, u"abc"_s, u"1.5"_s, u"-3"_s})
        EXPECT_EQ(SubItemSettings::rowFromText(bad), 0) << bad.toStdString();
    // Column letters ignore case and count from A = 1, so "aa" is 26 + 1 = 27, and empty text is
    // 0.
    EXPECT_EQ(SubItemSettings::columnFromText(u"aa"_s), 27);
    EXPECT_EQ(SubItemSettings::columnFromText(u""_s), 0);
    // Text mixing in digits or non-Latin letters gives no column at all, unlike empty text.
    EXPECT_FALSE(SubItemSettings::columnFromText(u"A1"_s));
    EXPECT_FALSE(SubItemSettings::columnFromText(u"列"_s));
    // The reverse mapping: 28 is 26 + 2, "AB", and 0 gives empty text.
    EXPECT_EQ(SubItemSettings::columnText(28), u"AB"_s);
    EXPECT_EQ(SubItemSettings::columnText(0), QString());
}

// ---- Project evaluation ---------------------------------------------------------------------------

TEST_F(SubItemEvaluationTest, ProjectEvaluationCoversEveryLotTemplate)
{
    addLots(2);
    addLot(OtherTemplate, 1, u"回填一段"_s, u"合格"_s, u"合格"_s);
    // Lot templates are the parents of tables with a standard set.
    for (const QString &table : {lotId(u"002001001"_s), lotId(u"002002001"_s)}) {
        StandardSetRow row;
        row.nodeId = table;
        row.row = 5;
        ASSERT_TRUE(StandardSetStore(m_db).insert(row));
    }
    QList<NodeRow> templates;
    ASSERT_TRUE(ProjectEvaluation::lotTemplates(m_db, templates));
    // Both templates are found, in tree order.
    ASSERT_EQ(templates.size(), 2);
    EXPECT_EQ(templates[0].id, LotTemplate);
    EXPECT_EQ(templates[1].id, OtherTemplate);

    NullProgress progress;
    ScriptedPrompter refused;
    NodeRow focused;
    focused.kind = NodeKind::Table;
    // A focused table with flag 1 or 2 is refused with a warning before any question is asked.
    for (int flag : {1, 2}) {
        focused.flag = flag;
        EXPECT_FALSE(ProjectEvaluation(m_db, 0, refused, progress).run(focused).ran);
    }
    EXPECT_EQ(refused.warned(), QStringList(2, u"请切换到其他节点在自动评定"_s));
    EXPECT_TRUE(refused.asked().isEmpty());

    ScriptedPrompter cancelled({Prompter::Answer::Cancel});
    // With no focus, the user is asked to confirm. Cancel stops the run, and no record is made.
    EXPECT_FALSE(ProjectEvaluation(m_db, 0, cancelled, progress).run(std::nullopt).ran);
    EXPECT_EQ(cancelled.asked(), QStringList{u"确定要对当前的所有检验批进行评定吗"_s});
    EXPECT_TRUE(records().isEmpty());

    ScriptedPrompter confirmed({Prompter::Answer::Ok});
    // Confirming evaluates each lot template in order, and the user is told the number of records
    // made.
    const ProjectEvaluation::Result result =
        ProjectEvaluation(m_db, 0, confirmed, progress).run(std::nullopt);
    ASSERT_TRUE(result.ran);
    EXPECT_TRUE(result.error.isEmpty()) << qPrintable(result.error);
    ASSERT_EQ(result.count(), 2);
    EXPECT_EQ(result.records[0].record.name, u"土方开挖分项工程验收记录"_s);
    EXPECT_EQ(result.records[1].record.name, u"土方回填分项工程验收记录"_s);
    EXPECT_EQ(confirmed.informed(), QStringList{u"共评定了2份"_s});
}

} // namespace
