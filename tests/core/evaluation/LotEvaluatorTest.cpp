// Lot evaluation on typed values: counting (empty cells count in the total, bounds pass, texts are
// bad without a mark), the verdict texts by method and party, the capacity, the missing picture.
#include "EvaluationFixture.h"

#include "core/evaluation/LotEvaluator.h"
#include "core/shell/Progress.h"

using namespace tessel;
using namespace tessel::test;

namespace {

// Evaluates the rows as the construction or supervision party with the GB mark picture. Each call
// gets a fresh NullProgress.
class LotEvaluatorTest : public EvaluationFixture
{
protected:
    LotVerdict evaluate(const QList<StandardSetRow> &rows, bool construction = true, int method = 0)
    {
        NullProgress progress;
        return LotEvaluator::evaluate(m_workbook, rows, true, construction, method, m_gbMark, progress);
    }
};

TEST_F(LotEvaluatorTest, EmptyCellsCountInTheTotalAndARateOfNinetyPassesOneBadInTen)
{
    // The rate is 90, with 10 cells and two of them empty. The single 9 gives 9 of 10 good,
    // exactly 90 %, which passes.
    fill(3, 1, {u"1"_s, u"2"_s, u"9"_s, u"0"_s, u"-1"_s, u"3"_s, u"4"_s, u"-4"_s}); // 8 of 10, one out
    LotVerdict verdict = evaluate({measured(3, 1, 10, 5, -5, 90)});
    EXPECT_TRUE(verdict.evaluated);
    EXPECT_EQ(verdict.total, 10);
    EXPECT_EQ(verdict.bad, 1);
    EXPECT_EQ(verdict.verdict, LotEvaluator::Pass);
    EXPECT_TRUE(m_workbook.cell(0, 3, 3).image.isSet());
    EXPECT_EQ(markedCount(), 1);

    // A second bad value makes 8 of 10: below 90 %.
    m_workbook.setCellText(0, 9, 3, u"abc"_s);
    verdict = evaluate({measured(3, 1, 10, 5, -5, 90)});
    EXPECT_EQ(verdict.bad, 2);
    EXPECT_EQ(verdict.verdict, LotEvaluator::Fail);
    EXPECT_FALSE(m_workbook.cell(0, 9, 3).image.isSet()) << "a text is bad but gets no mark";
    EXPECT_EQ(m_workbook.cell(0, 2, 18).text, LotEvaluator::Fail);
}

TEST_F(LotEvaluatorTest, AValueOnABoundPassesAndTheVerdictCellIsFormatted)
{
    // The text " 5.0 " is read as 5. Values equal to a bound pass, so nothing is marked.
    fill(4, 1, {u"5"_s, u"-5"_s, u" 5.0 "_s, u"0.5"_s});
    const LotVerdict verdict = evaluate({measured(4, 1, 4, 5, -5, 100)});
    EXPECT_EQ(verdict.verdict, LotEvaluator::Pass);
    EXPECT_EQ(markedCount(), 0);
    const Cell &cell = m_workbook.cell(0, 2, 18);
    EXPECT_EQ(cell.text, u"合格"_s);
    EXPECT_EQ(cell.format.alignment, CellFormat::AlignHCenter | CellFormat::AlignVCenter);
    EXPECT_EQ(m_workbook.fontName(cell.format.font), u"隶书"_s);
    EXPECT_EQ(cell.format.fontSize, 16);
}

TEST_F(LotEvaluatorTest, SamplingMethodCountsNothingAndWordsTheConstructionVerdict)
{
    fill(3, 1, {u"99"_s, u"x"_s});
    m_workbook.setCellImage(0, 1, 3, CellImage{m_workbook.addImageFile(m_qbMark)});
    // Under method 1 the typed 99 and the text are not counted, and the existing mark stays.
    const LotVerdict construction = evaluate({measured(3, 1, 2)}, true, 1);
    EXPECT_EQ(construction.verdict, u"符合要求"_s);
    EXPECT_EQ(construction.total, 0);
    EXPECT_TRUE(m_workbook.cell(0, 1, 3).image.isSet()) << "no mark changes under sampling";
    EXPECT_EQ(evaluate({measured(3, 1, 2)}, false, 1).verdict, u"合格"_s);
    // Any method but 0 counts nothing; only method 1 words the construction verdict.
    EXPECT_EQ(evaluate({measured(3, 1, 2)}, true, 2).verdict, u"合格"_s);
}

// The switch at column 5, row 2 is an empty checkbox, so the row is not counted and its 99 cannot
// fail the lot. Its verdict still goes to row 19.
TEST_F(LotEvaluatorTest, ASwitchedOffRowIsNotCountedButStillPlacesTheVerdict)
{
    fill(3, 1, {u"99"_s});
    m_workbook.setControlKind(0, CellRange(5, 2), Cell::ControlCheckBox);
    StandardSetRow row = measured(3, 1, 2);
    row.groupRow = 2;
    row.groupCol = 5;
    row.pdRow = 19;
    EXPECT_EQ(evaluate({row}).verdict, LotEvaluator::Pass);
    EXPECT_EQ(m_workbook.cell(0, 2, 19).text, LotEvaluator::Pass);
    m_workbook.setCellText(0, 5, 2, u"√"_s);
    EXPECT_EQ(evaluate({row}).verdict, LotEvaluator::Fail);
    // A drop-down switch holding 0 is off too.
    m_workbook.setControlKind(0, CellRange(5, 2), Cell::ControlDropDown);
    m_workbook.setCellText(0, 5, 2, u"0"_s);
    EXPECT_EQ(evaluate({row}).verdict, LotEvaluator::Pass);
}

TEST_F(LotEvaluatorTest, CapacityIsRightOfItsLabelUnlessTheLabelEndsTheSheet)
{
    // The label is trimmed and merged over columns 3 and 4. The value is read from column 5, the
    // first cell after the merged range, and trimmed as well.
    m_workbook.setCellText(0, 3, 5, u" 检验批容量 "_s);
    m_workbook.mergeCells(0, CellRange(3, 5, 4, 5));
    m_workbook.setCellText(0, 5, 5, u" 12 处 "_s);
    EXPECT_EQ(LotEvaluator::capacity(m_workbook), u"12 处"_s);
    EXPECT_EQ(evaluate({measured(3, 1, 2)}).capacity, u"12 处"_s);

    Workbook last;
    last.setColCount(0, 6);
    last.setRowCount(0, 6);
    last.setCellText(0, 5, 2, u"检验批容量"_s); // column 5 is the last of 0..5
    // With no column right of the label there is no capacity, and the result is an empty string.
    EXPECT_TRUE(LotEvaluator::capacity(last).isEmpty());
}

TEST_F(LotEvaluatorTest, WithoutTheMarkPictureNothingIsCheckedOrWritten)
{
    fill(3, 1, {u"99"_s});
    NullProgress progress;
    // The mark path points at a file that was never written.
    const LotVerdict verdict = LotEvaluator::evaluate(m_workbook, {measured(3, 1, 2)}, true, true, 0,
                                                      m_dir.filePath(u"missing.png"_s), progress);
    EXPECT_FALSE(verdict.evaluated);
    EXPECT_TRUE(m_workbook.cell(0, 2, 18).text.isEmpty());
    EXPECT_EQ(markedCount(), 0);
}

TEST_F(LotEvaluatorTest, TheMarkPictureIsAddedOnce)
{
    fill(3, 1, {u"99"_s});
    evaluate({measured(3, 1, 2)});
    // Repeated evaluations reuse the mark picture added by the first one, so the image count does
    // not grow.
    const int images = m_workbook.imageCount();
    evaluate({measured(3, 1, 2)});
    evaluate({measured(3, 1, 2)});
    EXPECT_EQ(m_workbook.imageCount(), images);
}

} // namespace
