// Automatic numbering: the digits a run gets, the cells it writes, the stored runs, and the number
// every shown table carries.
#include "core/table/TableNumbering.h"
#include "core/shell/Prompter.h"
#include "core/store/ProjectSession.h"
#include "core/store/ProjectWizard.h"
#include "core/table/NumberingStore.h"
#include "core/table/ProjectDocument.h"
#include "core/table/ProjectInfoFill.h"
#include "core/table/ProjectValues.h"
#include "core/tree/DocumentAccess.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Each case gives the number, the cell count, the digit width and the expected texts. Digits fill
// the cells from the right, and each is padded to the width. Cells left over hold a plain "0", and
// with too few cells only the leading digits are kept ("1234" in 3 cells gives 1, 2, 3). A count
// of 0 cells gives no texts.
TEST(TableNumbering, DigitsOfARun)
{
    const struct
    {
        QString number;
        int cells;
        int width;
        QStringList texts;
    } cases[] = {
        {u"7"_s, 3, 1, {u"0"_s, u"0"_s, u"7"_s}},
        // Padding cells hold a plain "0"; only digits take the width.
        {u"12"_s, 3, 2, {u"0"_s, u"01"_s, u"02"_s}},
        {u"1234"_s, 3, 1, {u"1"_s, u"2"_s, u"3"_s}},
        {u"5"_s, 1, 0, {u"5"_s}},
        {u"5"_s, 2, 3, {u"0"_s, u"005"_s}},
        {u"0"_s, 2, 1, {u"0"_s, u"0"_s}},
        {u"1x"_s, 2, 1, {u"1"_s, u"0"_s}},
        {u"9"_s, 0, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(u"%1 in %2 cells of width %3"_s.arg(c.number).arg(c.cells).arg(c.width).toStdString());
        EXPECT_EQ(TableNumbering::cellTexts(c.number, c.cells, c.width), c.texts);
    }
    // A width of 100000 yields a text of only 64 characters.
    EXPECT_EQ(TableNumbering::cellText(u"7"_s, 1, 100000, 0).size(), 64) << "a damaged width stays bounded";
}

TEST(TableNumbering, WritesDigitsNoteAndAlignmentAndClearsWhenOff)
{
    Workbook workbook;
    workbook.setColCount(0, 6);
    workbook.setRowCount(0, 4);
    workbook.setCellNote(0, 5, 2, u"自定义"_s);
    // As the cases below bear out, a run reads: order, sheet, row, column, cell count, digit
    // width. So the first run is four cells on sheet 0, row 2, from column 3.
    const QList<NumberingRun> runs = {{1, 0, 2, 3, 4, 1}, {2, 3, 1, 1, 2, 1}};

    // The run of four cells from column 3 leaves the sheet (columns 1 to 5) after three; sheet 3
    // is missing.
    EXPECT_EQ(TableNumbering::apply(workbook, runs, u"7"_s, true), 3);
    // "7" in four cells would be 0, 0, 0, 7. Only columns 3 to 5 exist, so three cells are written
    // and the 7 is lost.
    EXPECT_EQ(workbook.cell(0, 3, 2).text, u"0"_s);
    EXPECT_EQ(workbook.cell(0, 5, 2).text, u"0"_s) << "the last digit would have been beyond the sheet";
    // The last written cell's note "自定义" is replaced by the marker BH.
    EXPECT_EQ(workbook.cell(0, 5, 2).note, u"BH"_s);
    EXPECT_EQ(workbook.cell(0, 4, 2).format.alignment, 17);

    Workbook wide;
    wide.setColCount(0, 10);
    wide.setCellFormula(0, 3, 1, u"1+1"_s);
    wide.setCellNote(0, 4, 1, u"date"_s);
    // Three cells from column 2 of row 1 with width 2: "12" gives "0", "01", "02". The formula in
    // column 3 and the note in column 4 are both overwritten.
    const QList<NumberingRun> run = {{1, 0, 1, 2, 3, 2}};
    ASSERT_EQ(TableNumbering::apply(wide, run, u"12"_s, true), 3);
    EXPECT_EQ(wide.cell(0, 2, 1).text, u"0"_s);
    EXPECT_EQ(wide.cell(0, 3, 1).text, u"01"_s);
    EXPECT_FALSE(wide.cell(0, 3, 1).hasFormula()) << "the number replaces a formula";
    EXPECT_EQ(wide.cell(0, 4, 1).text, u"02"_s);
    EXPECT_EQ(wide.cell(0, 4, 1).note, u"BH"_s);

    wide.setCellNote(0, 4, 1, u"留下"_s);
    // With numbering off, the same three cells are counted and emptied. Their alignment stays 17,
    // and their notes, including one set by hand, are kept.
    ASSERT_EQ(TableNumbering::apply(wide, run, QString(), false), 3);
    for (int col = 2; col <= 4; ++col) {
        EXPECT_TRUE(wide.cell(0, col, 1).text.isEmpty());
        EXPECT_EQ(wide.cell(0, col, 1).format.alignment, 17);
    }
    EXPECT_EQ(wide.cell(0, 2, 1).note, u"BH"_s) << "numbering off leaves notes";
    EXPECT_EQ(wide.cell(0, 4, 1).note, u"留下"_s);
}

// Texts are trimmed and read as whole numbers, and any non-number becomes 0. The width falls back
// to 1 when missing or unreadable, and the leading order field is always 0.
TEST(NumberingRun, DialogTextsReadAsWholeNumbers)
{
    EXPECT_EQ(NumberingRun::fromTexts({u"1"_s, u" 4 "_s, u"7"_s, u"3"_s, u"2"_s}),
              (NumberingRun{0, 1, 4, 7, 3, 2}));
    EXPECT_EQ(NumberingRun::fromTexts({u"x"_s, QString(), u"2.5"_s, u"三"_s, u"宽"_s}),
              (NumberingRun{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(NumberingRun::fromTexts({}), (NumberingRun{0, 0, 0, 0, 0, 1}));
}

// A template with a run of three cells in row 1 and tables under two templates; the second
// template's first child is a generated sub-item record.
const QString TemplateId = u"C0000000-0000-0000-0000-000000000000"_s;
// The record template's first child, RecordId, gets main_Flag = 1 in SetUp. AfterRecordId follows
// it.
const QString RecordTemplateId = u"C0000000-0000-0000-0000-000000000010"_s;
const QString RecordId = u"C0000000-0000-0000-0000-000000000011"_s;
const QString AfterRecordId = u"C0000000-0000-0000-0000-000000000012"_s;
const QString Hidden = u"C0000000-0000-0000-0000-000000000003"_s;

// Each document is an 8 by 8 sheet with text in cell (1,1). The run's cells, columns 2 to 4 of row
// 1, start empty.
QByteArray blankDocument()
{
    Workbook workbook;
    workbook.setColCount(0, 8);
    workbook.setRowCount(0, 8);
    workbook.setCellText(0, 1, 1, u"编号"_s);
    return WorkbookCodec::encode(workbook.data());
}

// Appends n zero-padded to two digits; n = 7 gives an ID ending in 0107.
QString tableId(int n)
{
    return u"C0000000-0000-0000-0000-0000000001%1"_s.arg(n, 2, 10, QChar(u'0'));
}

// The fixture builds 13 tables under one template (the third hidden) and two tables under a second
// template. It stores the run {0,0,1,2,3,1}, which is three cells from column 2 of row 1 with
// width 1, on both templates, on tables 7 and 13, and on the two record tables. Table 12 gets
// width 2. The modified flag is cleared afterwards, so tests can show that numbering does not set
// it.
class NumberedProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(u"p.zlpk"_s);
        QList<NodeSpec> nodes = {{u"001"_s, u"工程"_s, 0},
                                 {u"001001"_s, u"模板"_s, 1, true, TemplateId, blankDocument()}};
        // Twelve visible tables and one hidden one among them.
        for (int n = 1; n <= 13; ++n) {
            const bool visible = n != 3;
            // IdxCode is 001001 followed by n padded to three digits, which keeps the siblings in
            // order 1 to 13.
            nodes.append({u"001001%1"_s.arg(n, 3, 10, QChar(u'0')), u"表%1"_s.arg(n), 2, visible,
                          visible ? tableId(n) : Hidden, blankDocument()});
        }
        nodes.append({u"002"_s, u"分项模板"_s, 1, true, RecordTemplateId, blankDocument()});
        nodes.append({u"002001"_s, u"分项记录"_s, 2, true, RecordId, blankDocument()});
        nodes.append({u"002002"_s, u"下一张"_s, 2, true, AfterRecordId, blankDocument()});
        ASSERT_TRUE(ProjectBuilder::build(path, nodes));
        ASSERT_EQ(session.open(path, prompter), ProjectSession::OpenStatus::Opened);
        DbConnection &db = session.connection();
        ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_Flag = 1 where main_ManagerInfoID = ?"_s,
                               {RecordId}));
        for (const QString &node : {TemplateId, RecordTemplateId})
            ASSERT_TRUE(NumberingStore::replace(db, node, {{0, 0, 1, 2, 3, 1}}));
        // A table carries its template's run, as making it from the template leaves it.
        for (const QString &node : {tableId(7), tableId(13), RecordId, AfterRecordId})
            ASSERT_TRUE(NumberingStore::replace(db, node, {{0, 0, 1, 2, 3, 1}}));
        ASSERT_TRUE(NumberingStore::replace(db, tableId(12), {{0, 0, 1, 2, 3, 2}}));
        session.setModified(false);
    }

    // Stores whatever the previous show left, then shows the node and returns columns 2 to 4 of
    // row 1.
    QStringList numberCells(const QString &node)
    {
        EXPECT_TRUE(document.writeBack() != ProjectDocument::WriteBack::Failed);
        EXPECT_EQ(document.show(node), ProjectDocument::Show::Shown);
        const Workbook &workbook = document.workbook();
        return {workbook.cell(0, 2, 1).text, workbook.cell(0, 3, 1).text, workbook.cell(0, 4, 1).text};
    }

    TempProgramDir dir;
    SilentPrompter prompter;
    ProjectSession session{dir.filePath(u"Temp"_s)};
    ProjectDocument document{session};
};

// Table 7 is sixth among the visible siblings, so it shows 0, 0, 6. Table 12 is eleventh: the
// digits 1 and 1 at width 2 give 0, 01, 01. Table 13 is twelfth and gives 0, 1, 2.
TEST_F(NumberedProject, EveryShownTableCarriesItsPlaceAmongItsSiblings)
{
    // Hidden siblings do not count: the seventh table row is the sixth visible one.
    EXPECT_EQ(numberCells(tableId(7)), (QStringList{u"0"_s, u"0"_s, u"6"_s}));
    // The document's sequence number is the same 6 that the cells show.
    EXPECT_EQ(document.sequenceNumber(), 6);
    // Writing the number is an automatic step: stored quietly, the project stays unmodified, and
    // once stored it changes nothing more.
    EXPECT_EQ(document.writeBack(), ProjectDocument::WriteBack::Stored);
    // Storing the number is an automatic step, so the project stays unmodified. Once stored,
    // showing the table again leaves nothing more to store.
    EXPECT_FALSE(session.isModified());
    ASSERT_EQ(document.show(tableId(7)), ProjectDocument::Show::Shown);
    EXPECT_EQ(document.writeBack(), ProjectDocument::WriteBack::Unchanged);
    EXPECT_EQ(document.workbook().cell(0, 4, 1).note, u"BH"_s);
    EXPECT_EQ(numberCells(tableId(12)), (QStringList{u"0"_s, u"01"_s, u"01"_s}));
    EXPECT_EQ(numberCells(tableId(13)), (QStringList{u"0"_s, u"1"_s, u"2"_s}));
    EXPECT_EQ(numberCells(tableId(1)), (QStringList{QString(), QString(), QString()}))
        << "a table without runs";

    // Templates carry no number.
    EXPECT_EQ(numberCells(TemplateId), (QStringList{QString(), QString(), QString()}));
}

// The record flagged with main_Flag = 1 counts as 0, so the table after it is numbered 1.
TEST_F(NumberedProject, AGeneratedSubItemRecordFirstCountsFromZero)
{
    EXPECT_EQ(numberCells(RecordId), (QStringList{u"0"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(numberCells(AfterRecordId), (QStringList{u"0"_s, u"0"_s, u"1"_s}));
}

// Switching numbering off empties the three cells but keeps the BH note and alignment 17.
// Switching it back on writes 6 again.
TEST_F(NumberedProject, NumberingOffEmptiesTheNumberCellsAndKeepsTheirNotes)
{
    EXPECT_EQ(numberCells(tableId(7)), (QStringList{u"0"_s, u"0"_s, u"6"_s}));
    document.setNumberingOn(false);
    EXPECT_EQ(numberCells(tableId(7)), (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(document.workbook().cell(0, 2, 1).note, u"BH"_s);
    EXPECT_EQ(document.workbook().cell(0, 2, 1).format.alignment, 17);
    document.setNumberingOn(true);
    EXPECT_EQ(numberCells(tableId(7)), (QStringList{u"0"_s, u"0"_s, u"6"_s}));
}

// Column 3 is inside the run (columns 2 to 4), so its picture is removed. Column 6 is outside and
// keeps its picture. Table 1 has no runs, so nothing is removed.
TEST_F(NumberedProject, PicturesOnNumberCellsAreRemoved)
{
    ASSERT_EQ(document.show(tableId(7)), ProjectDocument::Show::Shown);
    Workbook &workbook = document.workbook();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    const int index = workbook.addImage(png);
    ASSERT_GE(index, 0);
    CellImage image;
    image.index = index;
    workbook.setCellImage(0, 3, 1, image);
    workbook.setCellImage(0, 6, 1, image);
    EXPECT_EQ(TableNumbering::clearImages(session.connection(), workbook, tableId(7)), 1);
    EXPECT_FALSE(workbook.cell(0, 3, 1).image.isSet());
    EXPECT_TRUE(workbook.cell(0, 6, 1).image.isSet()) << "cells outside the runs keep theirs";
    EXPECT_EQ(TableNumbering::clearImages(session.connection(), workbook, tableId(1)), 0);
}

// Orders are given in dialog order, 1 then 2, and read back sorted by sheet first. So the sheet-0
// run with order 2 comes before the sheet-1 run with order 1.
TEST_F(NumberedProject, RunsAreStoredInDialogOrderAndReplacedWhole)
{
    DbConnection &db = session.connection();
    const QList<NumberingRun> saved = {{0, 1, 5, 2, 4, 1}, {0, 0, 9, 1, 2, 3}};
    ASSERT_TRUE(NumberingStore::replace(db, tableId(2), saved));
    QList<NumberingRun> read;
    ASSERT_TRUE(NumberingStore::runs(db, tableId(2), read));
    EXPECT_EQ(read, (QList<NumberingRun>{{2, 0, 9, 1, 2, 3}, {1, 1, 5, 2, 4, 1}})) << "by sheet, then order";

    // A statement that fails part-way leaves the stored runs as they were.
    ASSERT_TRUE(db.execute(u"create trigger no_second before insert on zl_CellBhSet when new.cbse_IOrder = 2 "
                           "begin select raise(abort, 'refused'); end"_s));
    // The trigger aborts the insert with order 2. The whole replace then fails, and the two
    // earlier runs stay, with row 9 first.
    QString error;
    EXPECT_FALSE(NumberingStore::replace(db, tableId(2), {{0, 0, 1, 1, 1, 1}, {0, 0, 2, 1, 1, 1}}, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(NumberingStore::runs(db, tableId(2), read));
    EXPECT_EQ(read.size(), 2);
    EXPECT_EQ(read.first().row, 9);

    // Identical rows stored twice count once.
    ASSERT_TRUE(db.execute(
        u"insert into zl_CellBhSet select * from zl_CellBhSet where cbse_ManagerInfoID = ?"_s, {tableId(7)}));
    // Copying table 7's run rows doubles them, yet runs still reports one run.
    ASSERT_TRUE(NumberingStore::runs(db, tableId(7), read));
    EXPECT_EQ(read.size(), 1);
}

// A project value is bound through a cell note and the number is drawn from the siblings. Each
// reshow must reflect every change to values, notes, siblings or runs, without reading again when
// nothing changed.
TEST_F(NumberedProject, ATableShownAgainFollowsEveryChangeOfWhatItsStepsRead)
{
    DbConnection &db = session.connection();
    const QString id = u"D0000000-0000-0000-0000-000000000001"_s;
    ASSERT_TRUE(
        db.execute(u"insert into zl_ProjectInfo(prin_ProjectInfoID, prin_Iorder, prin_Name, prin_Memo) "
                   "values(?, 1, '工程名称', '第一期')"_s,
                   {id}));
    // A cell bound to the project's name, stored with the table.
    ASSERT_EQ(document.show(tableId(7)), ProjectDocument::Show::Shown);
    document.workbook().editCells(0, CellRange(1, 3), u"绑定"_s,
                                  [](Cell &cell) { cell.note = u"工程名称"_s; });
    ASSERT_EQ(document.writeBack(), ProjectDocument::WriteBack::Stored);
    // The lambda stores any pending change, shows table 7 again, and returns cell (1,3) followed
    // by the three number cells.
    const auto shown = [&] {
        EXPECT_EQ(document.writeBack() == ProjectDocument::WriteBack::Failed, false);
        EXPECT_EQ(document.show(tableId(7)), ProjectDocument::Show::Shown);
        const Workbook &workbook = document.workbook();
        return QStringList{workbook.cell(0, 1, 3).text, workbook.cell(0, 2, 1).text,
                           workbook.cell(0, 3, 1).text, workbook.cell(0, 4, 1).text};
    };
    EXPECT_EQ(shown(), (QStringList{u"第一期"_s, u"0"_s, u"0"_s, u"6"_s}));

    // Looking again, at another table and back, and after storing an edit reads nothing again.
    const int reads = document.stepCache().reads();
    // Showing again and storing an edit leave the step cache's read count unchanged.
    EXPECT_EQ(shown(), (QStringList{u"第一期"_s, u"0"_s, u"0"_s, u"6"_s}));
    document.workbook().setCellText(0, 1, 5, u"编辑"_s);
    ASSERT_EQ(document.writeBack(), ProjectDocument::WriteBack::Stored);
    EXPECT_EQ(shown(), (QStringList{u"第一期"_s, u"0"_s, u"0"_s, u"6"_s}));
    EXPECT_EQ(document.stepCache().reads(), reads);

    // Each kind of change is seen the next time the table is shown, as a fresh read gives it.
    QList<ProjectInfoItem> values = ProjectValues::read(db);
    // Changing the stored project value must show in the bound cell on the next show.
    ASSERT_EQ(values.size(), 1);
    values[0].value = u"第二期"_s;
    ASSERT_TRUE(ProjectValues::store(db, values));
    EXPECT_EQ(shown().first(), u"第二期"_s) << "project values edited";
    // A note bound afterwards is found although this table was shown before.
    document.workbook().editCells(0, CellRange(1, 6), u"绑定"_s,
                                  [](Cell &cell) { cell.note = u"工程名称"_s; });
    ASSERT_EQ(document.writeBack(), ProjectDocument::WriteBack::Stored);
    shown();
    EXPECT_EQ(document.workbook().cell(0, 1, 6).text, u"第二期"_s) << "a new binding in the stored table";

    // A sibling with IdxCode 001001000 sorts before all the others, which moves table 7 from 6 to
    // 7.
    ASSERT_TRUE(
        db.execute(u"insert into zl_ManagerInfo(main_ManagerInfoID, main_ParentID, main_IdxCode, main_Name, "
                   "main_Type, main_IsShow, main_Flag) values('C0000000-0000-0000-0000-000000000099', ?, "
                   "'001001000', '插入的表', 2, 1, 0)"_s,
                   {TemplateId}));
    EXPECT_EQ(shown().last(), u"7"_s) << "a sibling inserted before it";
    // Deleting tables 1 and 2 takes the number from 7 down to 5. Moving table 13 to the freed code
    // 001001001 brings it back up to 6.
    ASSERT_TRUE(db.execute(u"delete from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {tableId(1)}));
    ASSERT_TRUE(db.execute(u"delete from zl_ManagerInfo where main_ManagerInfoID = ?"_s, {tableId(2)}));
    EXPECT_EQ(shown().last(), u"5"_s) << "siblings before it deleted";
    ASSERT_TRUE(
        db.execute(u"update zl_ManagerInfo set main_IdxCode = '001001001' where main_ManagerInfoID = ?"_s,
                   {tableId(13)}));
    EXPECT_EQ(shown().last(), u"6"_s) << "a sibling moved before it";

    // Changing the stored width to 2 turns the number into 0, 0, 06.
    ASSERT_TRUE(NumberingStore::replace(db, tableId(7), {{0, 0, 1, 2, 3, 2}}));
    EXPECT_EQ(shown(), (QStringList{u"第二期"_s, u"0"_s, u"0"_s, u"06"_s})) << "numbering settings edited";

    // The document's cached number and project values must match a fresh read through
    // DocumentAccess and ProjectInfoFill.
    EXPECT_EQ(DocumentAccess::sequenceNumber(db, tableId(7)), document.sequenceNumber());
    EXPECT_EQ(ProjectInfoFill::values(db), document.stepCache().projectValues(db));
}

} // namespace
