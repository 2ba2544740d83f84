// The generation run: parties in order with their messages, the pictures removed first, the
// selected-cells option, group switches, the cell look, marks outside the tolerance only, the
// verdict record of both parties and the generated-cells mark.
#include "EvaluationFixture.h"

#include "core/evaluation/GeneratedCells.h"
#include "core/evaluation/GenerationRun.h"
#include "core/evaluation/GroupSwitch.h"
#include "core/evaluation/PdResultStore.h"
#include "core/shell/Progress.h"
#include "core/table/NumberingStore.h"
#include "support/ScriptedPrompter.h"

using namespace tessel;
using namespace tessel::test;

namespace {

// The prompter and progress are members, so a test can read the messages after run returns.
class GenerationRunTest : public EvaluationFixture
{
protected:
    // Each call builds a new GenerationRun, passing the mark paths in the order GB, then QB.
    GenerationRun::Result run(GenerationRun::Mode mode, bool construction = true, bool supervision = false,
                              bool selectedOnly = false, int method = 0)
    {
        GenerationRun generation(m_db, m_workbook, Node, method, {m_gbMark, m_qbMark}, m_prompter,
                                 m_progress);
        // A fixed seed makes the generated values repeat from run to run.
        generation.setRandom(ValueGenerator::seeded(3));
        GenerationRun::Options options;
        options.mode = mode;
        options.construction = construction;
        options.supervision = supervision;
        options.selectedOnly = selectedOnly;
        return generation.run(options);
    }

    ScriptedPrompter m_prompter;
    NullProgress m_progress;
};

TEST_F(GenerationRunTest, GeneratesValuesInRangeMarksOnlyOutsideAndRecordsTheVerdict)
{
    StandardSetRow row = measured(3, 1, 10, 8, 0, 100);
    row.errRate = 10; // values 0..9, the 9s outside
    store(row);
    const GenerationRun::Result result = run(GenerationRun::Mode::Generate);
    ASSERT_TRUE(result.stored) << result.error.toStdString();
    ASSERT_EQ(result.verdicts.size(), 1);
    int nines = 0;
    for (int c = 1; c <= 10; ++c) {
        const Cell &cell = m_workbook.cell(0, c, 3);
        bool ok = false;
        const int value = cell.text.toInt(&ok);
        ASSERT_TRUE(ok) << cell.text.toStdString();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 9);
        // The upper bound is 8, so a value of 9 is the only one outside, and it is the only one
        // that gets a mark.
        EXPECT_EQ(cell.image.isSet(), value == 9);
        nines += value == 9;
        EXPECT_EQ(m_workbook.fontName(cell.format.font), u"宋体"_s);
        EXPECT_EQ(cell.format.fontSize, 7);
        EXPECT_FALSE(cell.format.wrap);
        EXPECT_FALSE(cell.format.shrinkToFit);
    }
    // A rate of 100 tolerates no bad value: one 9 is enough to fail the lot.
    EXPECT_EQ(result.verdicts.first().verdict, nines ? LotEvaluator::Fail : LotEvaluator::Pass);
    EXPECT_EQ(m_workbook.cell(0, 2, 18).text, result.verdicts.first().verdict);
    PdResult record;
    ASSERT_TRUE(PdResultStore::read(m_db, Node, record));
    EXPECT_EQ(record.construction, result.verdicts.first().verdict);
    EXPECT_EQ(record.name, u"检验批"_s);
    // One generated cell is recorded for each of the columns 1 to 10.
    EXPECT_EQ(GeneratedCells::cells(m_db, Node).size(), 10);
    EXPECT_TRUE(m_prompter.all().isEmpty());

    // One undo step takes the whole run back, the verdict row and the mark with the cells; redo
    // puts them again.
    m_workbook.undo();
    EXPECT_TRUE(m_workbook.cell(0, 1, 3).text.isEmpty());
    EXPECT_TRUE(m_workbook.cell(0, 2, 18).text.isEmpty());
    EXPECT_FALSE(PdResultStore::read(m_db, Node, record));
    EXPECT_FALSE(GeneratedCells::holdsGenerated(m_db, Node));
    m_workbook.redo();
    EXPECT_EQ(m_workbook.cell(0, 2, 18).text, result.verdicts.first().verdict);
    ASSERT_TRUE(PdResultStore::read(m_db, Node, record));
    EXPECT_EQ(record.construction, result.verdicts.first().verdict);
    EXPECT_EQ(GeneratedCells::cells(m_db, Node).size(), 10);
}

// No rows are stored, so both parties are missing. Generate tells them in party order;
// EvaluateOnly, through a separate prompter, stays silent and returns no verdicts.
TEST_F(GenerationRunTest, MissingPartiesAreToldInGenerateModeOnly)
{
    run(GenerationRun::Mode::Generate, true, true);
    EXPECT_EQ(m_prompter.informed(),
              (QStringList{GenerationRun::NoConstructionRows, GenerationRun::NoSupervisionRows}));
    ScriptedPrompter quiet;
    NullProgress progress;
    GenerationRun evaluateOnly(m_db, m_workbook, Node, 0, {m_gbMark, m_qbMark}, quiet, progress);
    GenerationRun::Options options;
    options.mode = GenerationRun::Mode::EvaluateOnly;
    options.supervision = true;
    EXPECT_TRUE(evaluateOnly.run(options).verdicts.isEmpty());
    EXPECT_TRUE(quiet.all().isEmpty());
    EXPECT_FALSE(GeneratedCells::holdsGenerated(m_db, Node));
}

TEST_F(GenerationRunTest, GenerateRemovesEveryPictureFirstAndOnlyTheLastPartysMarksRemain)
{
    // A user picture elsewhere in the workbook goes.
    m_workbook.insertSheets(1, 1);
    const int user = m_workbook.addImageFile(m_qbMark);
    m_workbook.setCellImage(1, 4, 4, CellImage{user});
    // Construction: tolerance 1..1 stretched by 100 % gives values 0..2, most of them marked.
    StandardSetRow construction = measured(3, 1, 6, 1, 1);
    construction.errRate = 100;
    store(construction);
    // Supervision: equal bounds 2, every value 2 and none marked.
    StandardSetRow supervision = measured(5, 1, 6, 2, 2);
    supervision.unit = 1;
    store(supervision);
    // Both rows share the verdict cell at column 2, row 18, so the party written last decides its
    // text.
    const GenerationRun::Result result = run(GenerationRun::Mode::Generate, true, true);
    ASSERT_EQ(result.verdicts.size(), 2);
    EXPECT_FALSE(m_workbook.cell(1, 4, 4).image.isSet());
    // The picture is dropped from the workbook's image list as well, not only from its cell.
    EXPECT_FALSE(m_workbook.hasImage(user)) << "the user's picture left the list";
    for (int c = 1; c <= 6; ++c)
        EXPECT_FALSE(m_workbook.cell(0, c, 3).image.isSet())
            << "construction marks were removed before supervision";
    // Both verdicts in the record, the supervision unit's in the shared verdict cell.
    PdResult record;
    ASSERT_TRUE(PdResultStore::read(m_db, Node, record));
    // The record keeps the construction verdict even though that party's marks were cleared before
    // supervision ran.
    EXPECT_EQ(record.construction, result.verdicts.at(0).verdict);
    EXPECT_EQ(record.supervision, LotEvaluator::Pass);
    EXPECT_EQ(m_workbook.cell(0, 2, 18).text, LotEvaluator::Pass);
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(m_workbook.cell(0, c, 5).text, u"2"_s) << "equal bounds give that value";
}

// The construction value 9 lies outside ±5, so that party fails; the supervision value 1 lies
// inside, so that party passes. A supervision verdict is stored beforehand to show which columns a
// run overwrites.
TEST_F(GenerationRunTest, TwoPartiesOnOneVerdictCellLeaveTheSupervisionVerdict)
{
    fill(3, 1, {u"9"_s});
    fill(5, 1, {u"1"_s});
    store(measured(3, 1, 1));
    StandardSetRow supervision = measured(5, 1, 1);
    supervision.unit = 1;
    store(supervision);
    ASSERT_TRUE(PdResultStore::record(m_db, Node, Party::Supervision, u"旧"_s, {}));
    GenerationRun::Result result = run(GenerationRun::Mode::EvaluateOnly, true, false);
    PdResult record;
    ASSERT_TRUE(PdResultStore::read(m_db, Node, record));
    EXPECT_EQ(record.construction, LotEvaluator::Fail);
    EXPECT_EQ(record.supervision, u"旧"_s) << "the other party's column is kept";
    result = run(GenerationRun::Mode::EvaluateOnly, true, true);
    ASSERT_TRUE(PdResultStore::read(m_db, Node, record));
    EXPECT_EQ(record.construction, LotEvaluator::Fail);
    EXPECT_EQ(record.supervision, LotEvaluator::Pass);
    EXPECT_EQ(m_workbook.cell(0, 2, 18).text, LotEvaluator::Pass);
    // Both runs update the node's single record row instead of adding a second one.
    EXPECT_EQ(m_db.scalar(u"select count(*) from zl_PdResult where pdre_ManagerInfoID = ?"_s, {Node}).toInt(),
              1);
    EXPECT_FALSE(GeneratedCells::holdsGenerated(m_db, Node)) << "evaluating typed values marks nothing";

    // Undoing the second run gives back the verdicts the first one stored.
    m_workbook.undo();
    // The database record follows the workbook's undo and goes back to the state after the first
    // run.
    ASSERT_TRUE(PdResultStore::read(m_db, Node, record));
    EXPECT_EQ(record.construction, LotEvaluator::Fail);
    EXPECT_EQ(record.supervision, u"旧"_s);
}

// The switch at column 8, row 2 is an empty checkbox, so it is off. Generate still removes the
// typed mark, because every picture goes first, but it keeps the old texts and records no
// generated cell.
TEST_F(GenerationRunTest, ASwitchedOffGroupKeepsItsOldValuesAndLosesItsMarks)
{
    fill(3, 1, {u"old"_s, u"old"_s});
    const int mark = m_workbook.addImageFile(m_gbMark);
    m_workbook.setCellImage(0, 1, 3, CellImage{mark});
    m_workbook.setControlKind(0, CellRange(8, 2), Cell::ControlCheckBox);
    StandardSetRow row = measured(3, 1, 2);
    row.groupRow = 2;
    row.groupCol = 8;
    store(row);
    run(GenerationRun::Mode::Generate);
    EXPECT_EQ(m_workbook.cell(0, 1, 3).text, u"old"_s);
    EXPECT_FALSE(m_workbook.cell(0, 1, 3).image.isSet());
    EXPECT_FALSE(GeneratedCells::holdsGenerated(m_db, Node));
    // Ticking the checkbox switches the group on, so the next run writes new values.
    m_workbook.setCellText(0, 8, 2, u"√"_s);
    run(GenerationRun::Mode::Generate);
    EXPECT_NE(m_workbook.cell(0, 1, 3).text, u"old"_s);
}

TEST_F(GenerationRunTest, SelectedCellsOptionWritesOnlyTheSelectionAndNoVerdict)
{
    store(measured(3, 1, 6));
    fill(3, 1, {u"x"_s, u"x"_s, u"x"_s, u"x"_s, u"x"_s, u"x"_s});
    // The range runs from column 2 to column 3 on row 3, covering two of the six measured cells.
    m_workbook.setSelection(0, CellRange(2, 3, 3, 3));
    const GenerationRun::Result result = run(GenerationRun::Mode::Generate, true, false, true);
    EXPECT_TRUE(result.verdicts.isEmpty());
    EXPECT_EQ(m_workbook.cell(0, 1, 3).text, u"x"_s);
    EXPECT_NE(m_workbook.cell(0, 2, 3).text, u"x"_s);
    EXPECT_NE(m_workbook.cell(0, 3, 3).text, u"x"_s);
    EXPECT_EQ(m_workbook.cell(0, 4, 3).text, u"x"_s);
    EXPECT_TRUE(m_workbook.cell(0, 2, 18).text.isEmpty());
    // Only the two selected cells are recorded, each as sheet, column, row.
    EXPECT_EQ(GeneratedCells::cells(m_db, Node), (QList<GeneratedCell>{{0, 2, 3}, {0, 3, 3}}));

    // Nothing measured selected: no text changes, no verdict.
    m_workbook.setSelection(0, CellRange(10, 10));
    const QString before = m_workbook.cell(0, 2, 3).text;
    run(GenerationRun::Mode::Generate, true, false, true);
    EXPECT_EQ(m_workbook.cell(0, 2, 3).text, before);
}

TEST_F(GenerationRunTest, QbStandardUsesItsBoundsAndPicture)
{
    // Switches the node to the QB standard. From here the run uses the qb bounds and reports gb as
    // false.
    ASSERT_TRUE(StandardSetStore(m_db).setGB(Node, false));
    StandardSetRow row = measured(3, 1, 4);
    row.qbHyper = 0;
    row.qbUnder = -3; // no room above 0 under QB
    store(row);
    const GenerationRun::Result result = run(GenerationRun::Mode::Generate);
    EXPECT_FALSE(result.gb);
    for (int c = 1; c <= 4; ++c) {
        const int v = m_workbook.cell(0, c, 3).text.toInt();
        EXPECT_LE(v, 0);
        EXPECT_GE(v, -3);
    }
}

TEST_F(GenerationRunTest, NumberCellsLoseTheirPicturesAtTheEnd)
{
    // The numbering covers columns 1 and 2 of row 3, overlapping the first two measured cells.
    NumberingRun numbers;
    numbers.sheet = 0;
    numbers.row = 3;
    numbers.startCol = 1;
    numbers.cells = 2;
    numbers.width = 1;
    ASSERT_TRUE(NumberingStore::replace(m_db, Node, {numbers}));
    store(measured(3, 1, 4));
    fill(3, 1, {u"9"_s, u"9"_s, u"9"_s, u"9"_s}); // all outside ±5: all marked, then 1 and 2 cleared
    run(GenerationRun::Mode::EvaluateOnly);
    EXPECT_FALSE(m_workbook.cell(0, 1, 3).image.isSet());
    EXPECT_FALSE(m_workbook.cell(0, 2, 3).image.isSet());
    EXPECT_TRUE(m_workbook.cell(0, 3, 3).image.isSet());
}

TEST_F(GenerationRunTest, RetypingEveryGeneratedCellClearsTheMark)
{
    store(measured(3, 1, 3));
    run(GenerationRun::Mode::Generate);
    ASSERT_TRUE(GeneratedCells::holdsGenerated(m_db, Node));
    EXPECT_TRUE(GeneratedCells::markedNodes(m_db).contains(Node));
    // Retyping columns 1 and 2 of row 3 leaves column 3, so the node still holds generated cells.
    ASSERT_TRUE(GeneratedCells::retyped(m_db, Node, 0, CellRange(1, 3, 2, 3)));
    EXPECT_TRUE(GeneratedCells::holdsGenerated(m_db, Node));
    ASSERT_TRUE(GeneratedCells::retyped(m_db, Node, 1, CellRange(3, 3)));
    EXPECT_TRUE(GeneratedCells::holdsGenerated(m_db, Node)) << "another sheet";
    // The last generated cell is retyped, so the list is empty and the mark goes.
    ASSERT_TRUE(GeneratedCells::retyped(m_db, Node, 0, CellRange(3, 3)));
    EXPECT_FALSE(GeneratedCells::holdsGenerated(m_db, Node));
    run(GenerationRun::Mode::Generate);
    // clear drops the mark of the second run without any retyping.
    ASSERT_TRUE(GeneratedCells::clear(m_db, Node));
    EXPECT_FALSE(GeneratedCells::holdsGenerated(m_db, Node));
}

TEST_F(GenerationRunTest, AFailingRecordStoresNothingOfTheRun)
{
    store(measured(3, 1, 3));
    // Without the verdict table the record step fails. The test expects the run to report that it
    // stored nothing and to carry an error.
    ASSERT_TRUE(m_db.execute(u"drop table zl_PdResult"_s));
    const GenerationRun::Result result = run(GenerationRun::Mode::Generate);
    EXPECT_FALSE(result.stored);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(GeneratedCells::holdsGenerated(m_db, Node)) << "the mark went with the rolled-back run";
}

TEST_F(GenerationRunTest, TickingOneGroupSwitchEmptiesTheOthersOfItsRow)
{
    // Checkboxes fill columns 2 to 6 of rows 2 and 4. Row 2 has ticks in columns 2, 4 and 5; row 4
    // has ticks in columns 2 and 3.
    m_workbook.setControlKind(0, CellRange(2, 2, 6, 2), Cell::ControlCheckBox);
    m_workbook.setControlKind(0, CellRange(2, 4, 6, 4), Cell::ControlCheckBox);
    for (int c : {2, 4, 5})
        m_workbook.setCellText(0, c, 2, u"√"_s);
    m_workbook.setCellText(0, 2, 4, u"√"_s);
    m_workbook.setCellText(0, 3, 4, u"√"_s);
    StandardSetRow row = measured(3, 1, 2);
    row.groupRow = 2;
    row.groupCol = 2;
    store(row);
    // Ticking column 4 of row 2, the row of the set's group switch, clears the ticks in columns 2
    // and 5, which makes two changes.
    EXPECT_EQ(GroupSwitch::keepOneTicked(m_db, m_workbook, Node, 0, 4, 2), 2);
    EXPECT_TRUE(m_workbook.cell(0, 2, 2).text.isEmpty());
    EXPECT_EQ(m_workbook.cell(0, 4, 2).text, u"√"_s);
    EXPECT_TRUE(m_workbook.cell(0, 5, 2).text.isEmpty());
    // Row 4 holds no group switch of the set; an unticked box changes nothing.
    EXPECT_EQ(GroupSwitch::keepOneTicked(m_db, m_workbook, Node, 0, 3, 4), 0);
    m_workbook.setCellText(0, 5, 2, u"√"_s);
    m_workbook.setCellText(0, 4, 2, QString());
    // Column 4 is now unticked, so the call changes nothing and column 5 keeps its tick.
    EXPECT_EQ(GroupSwitch::keepOneTicked(m_db, m_workbook, Node, 0, 4, 2), 0);
    EXPECT_EQ(m_workbook.cell(0, 5, 2).text, u"√"_s);
}

} // namespace
