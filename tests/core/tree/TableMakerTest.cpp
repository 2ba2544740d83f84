/*
 * Checks how TableMaker adds tables under a template from a list of names, clones a table beside
 * itself, refills a table from its template, and picks a name list mode from where a template
 * sits. The fixture builds one template with a hidden and a shown table under it. It then gives
 * the template rows in zl_CellInfo, zl_StandardSet and zl_CellBhSet plus a code and flag, and
 * gives the shown table its own zl_CellInfo and zl_PdResult rows, so each test can count which
 * rows a call copies, replaces or leaves. RecordingProgress turns progress calls into a log whose
 * order and counts are compared.
 */
#include "TreeProject.h"

#include "core/shell/Progress.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using Status = TreeEditResult::Status;

namespace {

// Encodes a workbook holding one text in sheet 0, cell (1, 1) straight into bytes, with no file in
// between.
QByteArray workbookWith(const QString &text)
{
    Workbook workbook;
    workbook.setCellText(0, 1, 1, text);
    return WorkbookCodec::encode(workbook.data());
}

// Encoded once and kept, so every comparison sees the same bytes; its text differs from
// filledTable's, so a stored document shows which source it came from.
QByteArray templateDocument()
{
    static const QByteArray bytes = workbookWith(u"template document"_s);
    return bytes;
}

QByteArray filledTable()
{
    static const QByteArray bytes = workbookWith(u"filled table"_s);
    return bytes;
}

// Each call appends one line to log; begin records its text and the maximum, which the makers set
// to the number of names they keep.
class RecordingProgress : public Progress
{
public:
    void begin(const QString &text, int maximum) override { log << u"begin %1 %2"_s.arg(text).arg(maximum); }
    void step(const QString &text) override { log << u"step "_s + text; }
    void end() override { log << u"end"_s; }
    QStringList log;
};

// Passed to every create and clone call, so main_EditDate can be checked as 2024-03-09.
const QDate Today(2024, 3, 9);

class TableMakerTest : public TreeProject
{
protected:
    // Under template 001001001 sit a hidden table 001 and a shown table 002, so the tests expect
    // new children from code 003 on; 001002001 and 002 are templates in other places for the name
    // list mode test.
    void SetUp() override
    {
        build({{u"001"_s, u"工程"_s, 0},
               {u"001001"_s, u"主体检验批"_s, 0},
               {u"001001001"_s, u"钢筋模板"_s, 1, true, {}, templateDocument()},
               {u"001001001001"_s, u"旧表"_s, 2, false},
               {u"001001001002"_s, u"一层"_s, 2, true, {}, filledTable()},
               {u"001002"_s, u"资料"_s, 0},
               {u"001002001"_s, u"资料模板"_s, 1},
               {u"002"_s, u"顶层模板"_s, 1}});
        templateId = id(u"001001001"_s);
        tableId = id(u"001001001002"_s);
        // The template's own rows, which every new table starts with.
        ASSERT_TRUE(db.execute(
            u"insert into zl_CellInfo(clif_ManagerInfoID, clif_Sheet, clif_Row, clif_Col) values (?, 0, 2, 3)"_s,
            {templateId}));
        ASSERT_TRUE(db.execute(u"insert into zl_StandardSet(stse_ManagerInfoID, stse_Row) values (?, 7)"_s,
                               {templateId}));
        ASSERT_TRUE(db.execute(u"insert into zl_CellBhSet(cbse_ManagerInfoID, cbse_Row) values (?, 1)"_s,
                               {templateId}));
        // Flag 3 and code A01 are what the batch test expects on a table made from this template.
        ASSERT_TRUE(db.execute(
            u"update zl_ManagerInfo set main_Flag = 3, main_Code = 'A01' where main_ManagerInfoID = ?"_s,
            {templateId}));
        // The table's own rows, which cloning copies.
        ASSERT_TRUE(db.execute(
            u"insert into zl_CellInfo(clif_ManagerInfoID, clif_Sheet, clif_Row, clif_Col) values (?, 0, 9, 9)"_s,
            {tableId}));
        ASSERT_TRUE(db.execute(
            u"insert into zl_PdResult(pdre_ManagerInfoID, pdre_Name, pdre_SGDWResult) values (?, ?, '合格')"_s,
            {tableId, u"一层"_s}));
    }

    int rows(const QString &table, const QString &key, const QString &node) const
    {
        return count(u"select count(*) from %1 where %2 = ?"_s.arg(table, key), {node});
    }

    QString templateId;
    QString tableId;
};

} // namespace

// Only the template under 001001 gets inspection locations; the one under 001002 and the top-level
// one both get table names.
TEST_F(TableMakerTest, NameListModeFollowsTheNameOfTheTemplatesParent)
{
    EXPECT_EQ(TableMaker::nameListMode(db, templateId), TableMaker::InspectionLocations);
    EXPECT_EQ(TableMaker::nameListMode(db, id(u"001002001"_s)), TableMaker::TableNames);
    EXPECT_EQ(TableMaker::nameListMode(db, id(u"002"_s)), TableMaker::TableNames);
}

TEST_F(TableMakerTest, BatchCreationMakesOneTableForEveryNonEmptyLine)
{
    RecordingProgress progress;
    // Of the four names the empty and the blank one are skipped, so two tables are made and
    // progress begins with maximum 2; the quoted name is stored as typed.
    const TreeEditResult made = TableMaker::createTables(
        db, templateId, {u"二层"_s, QString(), u"  "_s, u"三层 \"东\""_s}, &progress, Today);
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    ASSERT_EQ(made.nodes.size(), 2);
    EXPECT_EQ(progress.log, (QStringList{u"begin 正在创建表格,请稍候... 2"_s, u"step 二层"_s,
                                         u"step 三层 \"东\""_s, u"end"_s}));

    const NodeRow &first = made.nodes.at(0);
    EXPECT_EQ(first.idxCode, u"001001001003"_s); // hidden children count
    EXPECT_EQ(first.parentId, templateId);
    EXPECT_EQ(first.kind, NodeKind::Table);
    EXPECT_EQ(first.code, u"A01"_s);
    EXPECT_EQ(first.flag, 3);
    EXPECT_EQ(made.nodes.at(1).idxCode, u"001001001004"_s);
    EXPECT_EQ(column(made.nodes.at(1).id, u"main_Name"_s).toString(), u"三层 \"东\""_s);
    EXPECT_EQ(column(first.id, u"main_Iorder"_s).toInt(), 3);
    EXPECT_EQ(column(first.id, u"main_EditDate"_s).toString(), u"2024-03-09"_s);
    EXPECT_EQ(column(first.id, u"main_FileStream"_s).toByteArray(), templateDocument());
    EXPECT_TRUE(isShown(first.id));
    // Each table made gets one row in each of the three tables the template has rows in.
    for (const NodeRow &row : made.nodes) {
        EXPECT_EQ(rows(u"zl_CellInfo"_s, u"clif_ManagerInfoID"_s, row.id), 1);
        EXPECT_EQ(rows(u"zl_StandardSet"_s, u"stse_ManagerInfoID"_s, row.id), 1);
        EXPECT_EQ(rows(u"zl_CellBhSet"_s, u"cbse_ManagerInfoID"_s, row.id), 1);
    }

    // A list with no usable name, a table as parent and a directory as parent are all refused.
    EXPECT_EQ(TableMaker::createTables(db, templateId, {QString(), u" "_s}, nullptr, Today).status,
              Status::NotAllowed);
    EXPECT_EQ(TableMaker::createTable(db, tableId, u"表下"_s, Today).status, Status::NotAllowed);
    EXPECT_EQ(TableMaker::createTable(db, id(u"001001"_s), u"目录下"_s, Today).status, Status::NotAllowed);
}

TEST_F(TableMakerTest, CloneCopiesTheTableAndItsRowsBesideIt)
{
    RecordingProgress progress;
    // The empty name is skipped again; both clones sit beside the source under the template and
    // take codes 003 and 004.
    const TreeEditResult clones =
        TableMaker::cloneTable(db, tableId, {u"四层"_s, QString(), u"五层"_s}, &progress, Today);
    ASSERT_TRUE(clones.ok()) << clones.error.toStdString();
    ASSERT_EQ(clones.nodes.size(), 2);
    EXPECT_EQ(progress.log.first(), u"begin 正在克隆表格,请稍候... 2"_s);
    EXPECT_EQ(clones.nodes.at(0).idxCode, u"001001001003"_s);
    EXPECT_EQ(clones.nodes.at(1).idxCode, u"001001001004"_s);
    for (const NodeRow &clone : clones.nodes) {
        SCOPED_TRACE(clone.name.toStdString());
        EXPECT_EQ(clone.parentId, templateId);
        EXPECT_EQ(clone.kind, NodeKind::Table);
        EXPECT_EQ(column(clone.id, u"main_FileStream"_s).toByteArray(), filledTable());
        EXPECT_EQ(column(clone.id, u"main_EditDate"_s).toString(), u"2024-03-09"_s);
        EXPECT_EQ(count(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ? and clif_Row = 9"_s,
                        {clone.id}),
                  1);
        // The copied result carries the clone's name, not the source's.
        EXPECT_EQ(db.scalar(u"select pdre_Name from zl_PdResult where pdre_ManagerInfoID = ?"_s, {clone.id})
                      .toString(),
                  clone.name);
        EXPECT_EQ(
            db.scalar(u"select pdre_SGDWResult from zl_PdResult where pdre_ManagerInfoID = ?"_s, {clone.id})
                .toString(),
            u"合格"_s);
    }
    // The source's own result row keeps its name.
    EXPECT_EQ(
        db.scalar(u"select pdre_Name from zl_PdResult where pdre_ManagerInfoID = ?"_s, {tableId}).toString(),
        u"一层"_s);

    // Only a table can be cloned; a template is refused.
    EXPECT_EQ(TableMaker::cloneTable(db, templateId, {u"x"_s}, nullptr, Today).status, Status::NotAllowed);
}

TEST_F(TableMakerTest, RefillReplacesTheTablesRowsAndDocumentWithTheTemplates)
{
    // The table's own numbering run goes; the template's arrives once however often it is re-filled.
    ASSERT_TRUE(db.execute(u"insert into zl_CellBhSet(cbse_ManagerInfoID, cbse_Row) values (?, 5)"_s, {tableId}));
    // After two refills the table's row-9 cell row and its result row are gone, it holds the row-2
    // cell row, one standard row and only the row-1 numbering row, and its document is the
    // template's.
    ASSERT_TRUE(TableMaker::refillFromTemplate(db, tableId).ok());
    const TreeEditResult refilled = TableMaker::refillFromTemplate(db, tableId);
    ASSERT_TRUE(refilled.ok()) << refilled.error.toStdString();
    EXPECT_EQ(column(tableId, u"main_FileStream"_s).toByteArray(), templateDocument());
    EXPECT_EQ(
        count(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ? and clif_Row = 9"_s, {tableId}),
        0);
    EXPECT_EQ(
        count(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ? and clif_Row = 2"_s, {tableId}),
        1);
    EXPECT_EQ(rows(u"zl_PdResult"_s, u"pdre_ManagerInfoID"_s, tableId), 0);
    EXPECT_EQ(rows(u"zl_StandardSet"_s, u"stse_ManagerInfoID"_s, tableId), 1);
    EXPECT_EQ(rows(u"zl_CellBhSet"_s, u"cbse_ManagerInfoID"_s, tableId), 1);
    EXPECT_EQ(count(u"select count(*) from zl_CellBhSet where cbse_ManagerInfoID = ? and cbse_Row = 1"_s, {tableId}),
              1);
    // The template keeps its own rows.
    EXPECT_EQ(rows(u"zl_CellInfo"_s, u"clif_ManagerInfoID"_s, templateId), 1);

    // Refilling a template is refused.
    EXPECT_EQ(TableMaker::refillFromTemplate(db, templateId).status, Status::NotAllowed);
}
