// Bindings of cells: the project-information substitution, binding and unbinding one node's
// cell, date cells and both automatic bindings with their label rules.
#include "core/table/CellBindings.h"
#include "core/store/DbConnection.h"
#include "core/store/ProjectSchema.h"
#include "core/store/ProjectWizard.h"
#include "core/table/ContentLibrary.h"
#include "core/table/ProjectInfoFill.h"
#include "core/workbook/MarkerFills.h"
#include "core/workbook/Workbook.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Two table node ids, one for each of the two workbooks bound in the tests.
const QString TableA = u"A0000000-0000-0000-0000-00000000000A"_s;
const QString TableB = u"A0000000-0000-0000-0000-00000000000B"_s;
// Fixed ids shared by Fields and the zl_ProjectInfo rows inserted in SetUp, so lookups by id and
// by name reach the same values.
const QString NameId = u"0D1AE3CF-FAEB-4C23-8A88-B7B3BE98C97D"_s;
const QString UnitId = u"C5C708E6-3B1D-429E-B65F-A3C014F9A6E4"_s;

// The project fields handed to the automatic bindings; their order decides the order of autoLoad's
// results.
const QList<ProjectField> Fields{{NameId, u"工程名称"_s, {}, {}}, {UnitId, u"施工单位"_s, {}, {}}};

class CellBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two table nodes, so bindings of one node can be shown to leave the other's rows alone.
        ASSERT_TRUE(
            ProjectBuilder::build(dir.filePath(u"p.zlpk"_s), {{u"001"_s, u"表"_s, 2, true, TableA},
                                                              {u"002"_s, u"表二"_s, 2, true, TableB}}));
        ASSERT_TRUE(db.open(dir.filePath(u"p.zlpk"_s)));
        ASSERT_TRUE(
            db.execute(u"insert into zl_ProjectInfo(prin_ProjectInfoID, prin_Iorder, prin_Name, prin_Memo) "
                       "values(?, 1, '工程名称', '滨江花园'), (?, 2, '施工单位', '第三建筑公司')"_s,
                       {NameId, UnitId}));
    }

    // Number of cell-binding rows stored for the node.
    int rows(const QString &node) const
    {
        return db.scalar(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {node}).toInt();
    }

    // Masking with 0xffffff drops the alpha byte of the QRgb, so fills compare by colour alone.
    QRgb back(int sheet, int col, int row) const
    {
        return workbook.color(workbook.cell(sheet, col, row).format.backColor, 0) & 0xffffff;
    }

    TempProgramDir dir;
    DbConnection db;
    Workbook workbook;
};

TEST_F(CellBindingsTest, SubstitutionFillsNamedAndIdentifiedNotesButNeverBraceNotesAndEndsOnTheLastSheet)
{
    // Two sheets are inserted at index 1, giving sheets 0 to 2 for notes spread over all three.
    workbook.insertSheets(1, 2);
    workbook.setCellNote(0, 2, 2, u"工程名称"_s);
    // An id note still matches when written in lower case.
    workbook.setCellNote(1, 3, 3, UnitId.toLower());
    workbook.setCellNote(2, 4, 4, u"{工程名称"_s);
    workbook.setCellText(2, 4, 4, u"不动"_s);
    workbook.setCellNote(2, 5, 5, u"未知名称"_s);
    workbook.setCellText(2, 5, 5, u"手填"_s);
    workbook.setCellNote(2, 6, 6, u"date"_s);

    // Only the name note and the id note are filled (2); the brace note, the unknown name and the
    // date note keep what they show.
    EXPECT_EQ(ProjectInfoFill::apply(workbook, db), 2);
    EXPECT_EQ(workbook.cell(0, 2, 2).text, u"滨江花园"_s);
    EXPECT_EQ(workbook.cell(1, 3, 3).text, u"第三建筑公司"_s);
    EXPECT_EQ(workbook.cell(2, 4, 4).text, u"不动"_s);
    EXPECT_EQ(workbook.cell(2, 5, 5).text, u"手填"_s);
    EXPECT_EQ(workbook.currentSheet(), 2);

    workbook.resetHistory();
    // With history reset, a second pass that finds every value already in place must leave the
    // workbook unmodified.
    EXPECT_EQ(ProjectInfoFill::apply(workbook, db), 0) << "values shown already are not written again";
    EXPECT_FALSE(workbook.isModified());
}

TEST_F(CellBindingsTest, BindingUpdatesTheOneRowOfACellAndRemovingLeavesOtherTablesAlone)
{
    ASSERT_TRUE(
        CellBindings::bind(db, workbook, TableA, 0, 3, 4, ContentLibrary::General, u"X-1"_s, u"甲"_s));
    // Binding the same cell again replaces the first binding instead of adding a row: the count
    // stays 1 and the code name is the later one.
    ASSERT_TRUE(CellBindings::bind(db, workbook, TableA, 0, 3, 4, ContentLibrary::ProjectInformation, NameId,
                                   u"工程名称"_s));
    EXPECT_EQ(rows(TableA), 1);
    EXPECT_EQ(db.scalar(u"select clif_CodeName from zl_CellInfo where clif_ManagerInfoID = ?"_s, {TableA})
                  .toString(),
              u"工程名称"_s);
    EXPECT_EQ(workbook.cell(0, 3, 4).note, u"工程名称"_s);
    EXPECT_EQ(back(0, 3, 4), MarkerFills::ProjectInformation & 0xffffff);
    EXPECT_TRUE(MarkerFills::isMarker(back(0, 3, 4))) << "binding colours never print";

    Workbook other;
    // Bound with no name, the cell's note is the code "R-1".
    ASSERT_TRUE(CellBindings::bind(db, other, TableB, 0, 3, 4, ContentLibrary::Rules, u"R-1"_s, {}));
    EXPECT_EQ(other.cell(0, 3, 4).note, u"R-1"_s);
    ASSERT_TRUE(CellBindings::remove(db, workbook, TableA, 0, 3, 4));
    EXPECT_EQ(rows(TableA), 0);
    EXPECT_EQ(rows(TableB), 1);
    EXPECT_TRUE(workbook.cell(0, 3, 4).note.isEmpty());
    // A backColor of -1 stands for no fill, so removal takes the marker colour away too.
    EXPECT_EQ(workbook.cell(0, 3, 4).format.backColor, -1);
}

TEST_F(CellBindingsTest, CaptionsTurnIntoTheirCancelFormByTheNotesKind)
{
    struct Case
    {
        QString note;
        int kind;
        int cancelled;
    } cases[] = {{u"date"_s, -1, CellBindings::DateKind},
                 {u"工程名称"_s, 4, 4},
                 {u"{工程名称"_s, 4, -1},
                 {u"X"_s, 2, 2},
                 {u"X"_s, -1, -1},
                 {QString(), 0, -1}};
    // A date note always cancels as DateKind, whatever kind is passed. A brace note, an empty
    // note, or kind -1 gives -1; otherwise the kind passed comes back.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        EXPECT_EQ(CellBindings::cancelledKind(c.note, c.kind), c.cancelled);
    }
    EXPECT_EQ(CellBindings::cancelCaption(3), u"取消设置专家评语"_s);
    EXPECT_EQ(CellBindings::cancelCaption(CellBindings::DateKind), u"取消设置日期格式"_s);
}

TEST_F(CellBindingsTest, DateCellsAndTheirTexts)
{
    ASSERT_TRUE(CellBindings::setDateCell(workbook, 0, 2, 2));
    EXPECT_EQ(workbook.cell(0, 2, 2).note, u"date"_s);
    EXPECT_EQ(workbook.cell(0, 2, 2).format.formatCode, 12);
    // Month and day are zero-padded to two digits: 3 and 7 become "03" and "07".
    EXPECT_EQ(CellBindings::dateText(2026, 3, 7), u"2026年03月07日"_s);
    EXPECT_EQ(CellBindings::blankDateText(), u"    年  月  日"_s);
    ASSERT_TRUE(CellBindings::writeDate(workbook, 0, 2, 2, CellBindings::blankDateText()));
    EXPECT_EQ(workbook.cell(0, 2, 2).text, u"    年  月  日"_s) << "shown exactly as written";
    ASSERT_TRUE(CellBindings::clearDateCell(workbook, 0, 2, 2));
    EXPECT_TRUE(workbook.cell(0, 2, 2).note.isEmpty());
}

// Label placements of the automatic binding from the context menu.
TEST_F(CellBindingsTest, LabelsBindTheEmptyCellRightOfThemElseBelowWithinRowTwenty)
{
    // Thirty rows, so row 21 exists and can show the row-20 limit.
    workbook.setRowCount(0, 30);
    // The spaces and the full-width colon do not stop the label from matching 工程名称.
    workbook.setCellText(0, 1, 5, u" 工程 名称："_s); // right neighbour free → (2, 5)
    workbook.setCellText(0, 1, 21, u"工程名称"_s);    // below row 20: ignored
    workbook.setCellText(0, 4, 7, u"施工单位"_s);     // right filled → below (4, 8)
    workbook.setCellText(0, 5, 7, u"已填"_s);
    workbook.setCellText(0, 10, 9, u"施工单位:"_s); // last column → below (10, 10)
    workbook.setCellText(0, 7, 12, u"工程名称"_s);  // both filled: nothing
    workbook.setCellText(0, 8, 12, u"x"_s);
    workbook.setCellText(0, 7, 13, u"y"_s);
    workbook.setCellText(0, 1, 15, u"年 月 日"_s); // a date cell
    workbook.setCellNote(0, 3, 3, u"BH"_s);
    // The test expects this ordinary note to be cleared by the automatic binding, while the "BH"
    // note above is kept.
    workbook.setCellNote(0, 3, 2, u"旧绑定"_s);
    // Eleven columns make column 10 the last, so the label at (10, 9) has no right neighbour.
    ASSERT_EQ(workbook.colCount(0), 11);
    // An earlier binding at (9, 9); the automatic binding must remove it, which leaves three rows
    // rather than four.
    ASSERT_TRUE(CellBindings::bind(db, workbook, TableA, 0, 9, 9, ContentLibrary::General, u"X"_s, {}));

    const CellBindings::AutoResult result =
        CellBindings::autoBindLabels(db, workbook, TableA, Fields, 0, false);
    EXPECT_FALSE(result.failed);
    QList<CellPos> bound;
    for (const auto &b : result.bound)
        bound << b.cell;
    EXPECT_EQ(bound, (QList<CellPos>{{2, 5}, {4, 8}, {10, 10}}));
    EXPECT_EQ(rows(TableA), 3) << "the earlier binding went";
    EXPECT_EQ(workbook.cell(0, 2, 5).note, u"工程名称"_s);
    EXPECT_EQ(workbook.cell(0, 1, 15).note, u"date"_s);
    EXPECT_EQ(workbook.cell(0, 3, 3).note, u"BH"_s) << "number cells stay number cells";
    EXPECT_TRUE(workbook.cell(0, 3, 2).note.isEmpty());
    EXPECT_TRUE(workbook.cell(0, 9, 9).note.isEmpty());

    // With the last argument true, the label on row 21 is bound as well: four cells in all.
    const auto all = CellBindings::autoBindLabels(db, workbook, TableA, Fields, 0, true);
    EXPECT_EQ(all.bound.size(), 4) << "template-editing mode reads every row";
}

TEST_F(CellBindingsTest, WaterWorksReadUnitProjectNameAsProjectName)
{
    workbook.setCellText(0, 1, 1, u"单位工程名称"_s);
    // The same label is bound only when the fifth argument is 16, not when it is 0.
    EXPECT_EQ(CellBindings::autoBindLabels(db, workbook, TableA, Fields, 0, false).bound.size(), 0);
    EXPECT_EQ(CellBindings::autoBindLabels(db, workbook, TableA, Fields, 16, false).bound.size(), 1);
}

TEST_F(CellBindingsTest, AutoLoadMatchesWholeCellTextsOnly)
{
    workbook.setCellText(0, 1, 1, u"施工单位："_s);
    workbook.setCellText(0, 1, 2, u"分包施工单位"_s); // contains the name: no label
    workbook.setCellText(0, 1, 3, u"工程名称:"_s);
    const auto result = CellBindings::autoLoad(db, workbook, TableA, Fields);
    QList<CellPos> bound;
    for (const auto &b : result.bound)
        bound << b.cell;
    // The list follows the order of Fields (工程名称 first, then 施工单位), not the rows of the labels.
    EXPECT_EQ(bound, (QList<CellPos>{{2, 3}, {2, 1}}));
    EXPECT_EQ(rows(TableA), 2);
}

TEST_F(CellBindingsTest, AFailedInsertIsReportedAndLeavesTheCellUnbound)
{
    // The trigger aborts every insert into zl_CellInfo, so the binding's write fails.
    ASSERT_TRUE(db.execute(
        u"create trigger no_more before insert on zl_CellInfo begin select raise(abort, 'full'); end"_s));
    workbook.setCellText(0, 1, 1, u"工程名称"_s);
    const auto result = CellBindings::autoBindLabels(db, workbook, TableA, Fields, 0, false);
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.bound.isEmpty());
    // The cell right of the label gets no note, so a failed row leaves no half binding on the
    // sheet.
    EXPECT_TRUE(workbook.cell(0, 2, 1).note.isEmpty());
}

} // namespace
