/*
 * Tests the Workbook formula engine through its cell setters: results and error values,
 * recalculation after edits and undo, cycle detection, deep dependency chains, fills with relative
 * references, and reference rewriting when rows or columns are inserted or deleted. FormulaFixture
 * seeds a few values in sheet 0, and each test writes formulas into it and reads the shown text
 * back. FormulaRewriter is also checked on its own, on formula strings alone.
 */
#include "core/workbook/Workbook.h"
#include "core/workbook/formula/FormulaRewriter.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

// Sheet 0: A1=10 A2=20 A3=30 A4="abc" (A5 empty), B1="5", B2=0, C1=-2.5; formulas go to column E.
class FormulaFixture : public ::testing::Test
{
protected:
    // Arguments run sheet, column, row, value, so setCellText(0, 2, 1, ...) fills B1. B1 is stored
    // as the text "5", yet it still counts as 5 in =$A$1*B1, which gives 50.
    void SetUp() override
    {
        wb.setCellNumber(0, 1, 1, 10);
        wb.setCellNumber(0, 1, 2, 20);
        wb.setCellNumber(0, 1, 3, 30);
        wb.setCellText(0, 1, 4, u"abc"_s);
        wb.setCellText(0, 2, 1, u"5"_s);
        wb.setCellNumber(0, 2, 2, 0);
        wb.setCellNumber(0, 3, 1, -2.5);
    }

    // Returns the text the cell shows, which for a formula cell is its computed result or an error
    // name such as #DIV/0!.
    QString result(int col, int row) const { return wb.cell(0, col, row).text; }

    Workbook wb;
};

} // namespace

TEST_F(FormulaFixture, ResultsAndErrors)
{
    struct Case
    {
        QString formula;
        QString expected;
    };
    // 2^3^2 is 64, so ^ groups from the left as (2^3)^2, and -2^2 is 4 because negation binds
    // tighter than ^. SUM(A3:A1, 4, B1) is 60+4+5=69: a reversed range still works and the text
    // "5" counts. COUNT finds only the three numbers A1 to A3. An IF with no else part gives
    // FALSE, and text compares ignore case, so "abc" equals "ABC".
    const Case cases[] = {
        {u"=1+2*3"_s, u"7"_s},
        {u"=(1+2)*3"_s, u"9"_s},
        {u"=2^3^2"_s, u"64"_s},
        {u"=-2^2"_s, u"4"_s},
        {u"=10/4"_s, u"2.5"_s},
        {u"=0.1+0.2"_s, u"0.3"_s},
        {u"=50%"_s, u"0.5"_s},
        {u"=A1+A2"_s, u"30"_s},
        {u"=$A$1*B1"_s, u"50"_s},
        {u"=a1+1"_s, u"11"_s},
        {u"=A5"_s, u"0"_s},
        {u"=SUM(A1:A5)"_s, u"60"_s},
        {u"=SUM(A3:A1, 4, B1)"_s, u"69"_s},
        {u"=AVERAGE(A1:A3)"_s, u"20"_s},
        {u"=MIN(A1:A3,C1)"_s, u"-2.5"_s},
        {u"=MAX(A1:A3)"_s, u"30"_s},
        {u"=COUNT(A1:A5,\"x\")"_s, u"3"_s},
        {u"=ROUND(2.675,2)"_s, u"2.68"_s},
        {u"=ROUND(-1.5,0)"_s, u"-2"_s},
        {u"=ROUND(1234.5,-2)"_s, u"1200"_s},
        {u"=ABS(C1)"_s, u"2.5"_s},
        {u"=IF(A1>5,\"大\",\"小\")"_s, u"大"_s},
        {u"=IF(A1<=5,1)"_s, u"FALSE"_s},
        {u"=IF(A4=\"ABC\",1,2)"_s, u"1"_s},
        {u"=IF(A1<>10,1,2)"_s, u"2"_s},
        {u"=IF(A5=0,\"empty\",\"full\")"_s, u"empty"_s},
        {u"=\"a\"&A1"_s, u"a10"_s},
        {u"=A1/B2"_s, u"#DIV/0!"_s},
        {u"=AVERAGE(A4:A5)"_s, u"#DIV/0!"_s},
        {u"=IF(A1/B2>1,1,2)"_s, u"#DIV/0!"_s},
        {u"=A1+A4"_s, u"#VALUE!"_s},
        {u"=A1:A3"_s, u"#VALUE!"_s},
        {u"=Z99"_s, u"#REF!"_s},
        {u"=SUM(A2:Z3)"_s, u"#REF!"_s},
        {u"=SUM(A1:F1)"_s, u"#CYCLE!"_s}, // the range holds the formula itself
        {u"=SUM(A1,#REF!)"_s, u"#REF!"_s},
        {u"=FOO(1)"_s, u"#NAME?"_s},
        {u"=abc"_s, u"#NAME?"_s},
        {u"=1+"_s, u"#NAME?"_s},
        {u"=SUM(1,2"_s, u"#NAME?"_s},
        {u"=Sheet2!A1"_s, u"#NAME?"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula.toStdString());
        // Every case writes into E1 and overwrites the formula before it, so each result comes
        // only from the seeded values.
        ASSERT_TRUE(wb.setCellFormula(0, 5, 1, c.formula));
        EXPECT_EQ(result(5, 1), c.expected);
    }
}

TEST_F(FormulaFixture, FormulaWithoutEqualsSignIsAccepted)
{
    ASSERT_TRUE(wb.setCellFormula(0, 5, 1, u"A1*3"_s));
    // The stored formula gains the leading =, although the input had none.
    EXPECT_EQ(wb.cell(0, 5, 1).formula, u"=A1*3"_s);
    EXPECT_EQ(result(5, 1), u"30"_s);
}

TEST_F(FormulaFixture, RecalculatesAfterEveryChangeAndUndo)
{
    // E2 reads E1, so setting A1 to 100 must update E1 to 150 and then E2 to 300; one undo
    // restores A1 and both results.
    wb.setCellFormula(0, 5, 1, u"=SUM(A1:A3)"_s);
    wb.setCellFormula(0, 5, 2, u"=E1*2"_s); // depends on another formula
    EXPECT_EQ(result(5, 2), u"120"_s);
    wb.setCellNumber(0, 1, 1, 100);
    EXPECT_EQ(result(5, 1), u"150"_s);
    EXPECT_EQ(result(5, 2), u"300"_s);
    wb.undo();
    EXPECT_EQ(result(5, 2), u"120"_s);
    // Writing a text over a formula cell removes the formula.
    wb.setCellText(0, 5, 1, u"7"_s);
    EXPECT_FALSE(wb.cell(0, 5, 1).hasFormula());
    EXPECT_EQ(result(5, 2), u"14"_s);
}

TEST_F(FormulaFixture, CyclesAreDetectedAndHealWhenBroken)
{
    // A6 and A7 read each other, A8 reads that loop, and A9 reads itself, so all four show
    // #CYCLE!. Writing the number 3 into A7 breaks the loop: A6 becomes 4 and A8 becomes 8.
    wb.setCellFormula(0, 1, 6, u"=A7+1"_s);
    wb.setCellFormula(0, 1, 7, u"=A6"_s);
    wb.setCellFormula(0, 1, 8, u"=A6*2"_s);
    wb.setCellFormula(0, 1, 9, u"=A9"_s);
    for (int row : {6, 7, 8, 9}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(result(1, row), u"#CYCLE!"_s);
    }
    wb.setCellNumber(0, 1, 7, 3);
    EXPECT_EQ(result(1, 6), u"4"_s);
    EXPECT_EQ(result(1, 8), u"8"_s);
}

TEST_F(FormulaFixture, LongDependencyChainsDoNotRecurse)
{
    // The sheet grows to 5002 rows so that row 5000 exists. D5000 holds 1 and D1 to D4999 each add
    // 1 to the row below, so D1 reaches 5000; evaluating by recursion would nest 5000 calls.
    constexpr int Rows = 5000;
    ASSERT_TRUE(wb.setRowCount(0, Rows + 2));
    // Each row reads the one below it, so the chain runs against the evaluation order.
    wb.setCellNumber(0, 4, Rows, 1);
    wb.setCellFormula(0, 4, 1, u"=D2+1"_s);
    ASSERT_TRUE(wb.fillFormula(0, 4, 1, CellRange(4, 2, 4, Rows - 1)));
    EXPECT_EQ(result(4, 1), QString::number(Rows));
}

TEST_F(FormulaFixture, FillCopiesWithRelativeReferencesAdjusted)
{
    // Filling E1 down to E3 shifts A1 by the row offset and leaves $B$1 alone, so E3 is A3*2+B1 =
    // 30*2+5 = 65. Filling across to F1:G1 shifts columns instead, so G1 reads C1.
    wb.setCellFormula(0, 5, 1, u"=A1*2+$B$1"_s);
    ASSERT_TRUE(wb.fillFormula(0, 5, 1, CellRange(5, 1, 5, 3)));
    EXPECT_EQ(wb.cell(0, 5, 2).formula, u"=A2*2+$B$1"_s);
    EXPECT_EQ(result(5, 3), u"65"_s);
    ASSERT_TRUE(wb.fillFormula(0, 5, 1, CellRange(6, 1, 7, 1)));
    EXPECT_EQ(wb.cell(0, 7, 1).formula, u"=C1*2+$B$1"_s);
    EXPECT_EQ(result(7, 1), u"0"_s); // C1 is -2.5: -5 + 5
    // The whole fill is one undo step.
    wb.undo();
    EXPECT_FALSE(wb.cell(0, 6, 1).hasFormula());
    EXPECT_FALSE(wb.cell(0, 7, 1).hasFormula());
    // A reference pushed above row 1 has nowhere to point.
    wb.setCellFormula(0, 5, 4, u"=A1"_s);
    ASSERT_TRUE(wb.fillFormula(0, 5, 4, CellRange(6, 1, 6, 1)));
    EXPECT_EQ(result(6, 1), u"#REF!"_s);
    EXPECT_FALSE(wb.fillFormula(0, 1, 1, CellRange(1, 2, 1, 3))); // A1 holds no formula
}

TEST_F(FormulaFixture, ReferencesFollowInsertedAndDeletedRows)
{
    wb.setCellFormula(0, 5, 10, u"=SUM(A1:A3)"_s);
    wb.setCellFormula(0, 5, 11, u"=A1*2"_s);
    // Two rows open at row 2. A1:A3 grows to A1:A5 because the insert falls inside the range, A1
    // sits above it and stays, and the formulas themselves move from rows 10 and 11 to rows 12 and
    // 13.
    ASSERT_TRUE(wb.insertRows(0, 2, 2));
    EXPECT_EQ(wb.cell(0, 5, 12).formula, u"=SUM(A1:A5)"_s);
    EXPECT_EQ(wb.cell(0, 5, 13).formula, u"=A1*2"_s);
    EXPECT_EQ(result(5, 12), u"60"_s);
    ASSERT_TRUE(wb.deleteRows(0, 2, 3)); // the two new rows and the row of A2 (20)
    // Deleting rows 2 to 4 leaves A1 at 10 and A2 at 30, so the sum is 40, and the formula moves
    // from row 12 to row 9.
    EXPECT_EQ(wb.cell(0, 5, 9).formula, u"=SUM(A1:A2)"_s);
    EXPECT_EQ(result(5, 9), u"40"_s);
    ASSERT_TRUE(wb.deleteRows(0, 1, 1)); // A1 goes: the range shrinks, the single reference breaks
    EXPECT_EQ(wb.cell(0, 5, 8).formula, u"=SUM(A1:A1)"_s);
    EXPECT_EQ(result(5, 8), u"30"_s);
    EXPECT_EQ(result(5, 9), u"#REF!"_s);
    // A new column at position 1 moves everything right: the formula goes to F8 and its range
    // becomes B1:B1.
    ASSERT_TRUE(wb.insertColumns(0, 1, 1));
    EXPECT_EQ(wb.cell(0, 6, 8).formula, u"=SUM(B1:B1)"_s);
}

TEST(FormulaRewriter, RewritesReferencesOnly)
{
    struct Case
    {
        const char *name;
        QString rewritten;
        QString expected;
    };
    // shifted takes column and row offsets, so (1,2) moves only the parts without a $ sign: $D4
    // becomes $D6. Removing rows 3 and 4 shrinks A2:A10 to A2:A8. Removing rows 1 to 3 cuts off
    // the start, and rows 4 to 10 are renumbered 1 to 7. afterInsert moves absolute references as
    // well, because the cells they point at moved.
    const Case cases[] = {
        {"shift relative parts", FormulaRewriter::shifted(u"=A1+$B$2+C$3+$D4"_s, 1, 2),
         u"=B3+$B$2+D$3+$D6"_s},
        {"texts untouched", FormulaRewriter::shifted(u"=\"A1\"&a1"_s, 1, 0), u"=\"A1\"&B1"_s},
        {"shift out of the sheet", FormulaRewriter::shifted(u"=A1+1"_s, -1, 0), u"=#REF!+1"_s},
        {"range shrinks", FormulaRewriter::afterRemove(u"=SUM(A2:A10)"_s, GridAxis::Rows, 3, 2),
         u"=SUM(A2:A8)"_s},
        {"range start deleted", FormulaRewriter::afterRemove(u"=SUM(A2:A10)"_s, GridAxis::Rows, 1, 3),
         u"=SUM(A1:A7)"_s},
        {"range deleted", FormulaRewriter::afterRemove(u"=SUM(A3:A4)"_s, GridAxis::Rows, 3, 2),
         u"=SUM(#REF!)"_s},
        {"cell deleted", FormulaRewriter::afterRemove(u"=A3*2"_s, GridAxis::Rows, 3, 2), u"=#REF!*2"_s},
        {"absolute moves too", FormulaRewriter::afterInsert(u"=$A$5"_s, GridAxis::Rows, 5, 1), u"=$A$6"_s},
        {"range grows", FormulaRewriter::afterInsert(u"=A1:B2"_s, GridAxis::Columns, 2, 1), u"=A1:C2"_s},
        {"before the place stays", FormulaRewriter::afterInsert(u"=B1"_s, GridAxis::Columns, 3, 4), u"=B1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rewritten, c.expected);
    }
}
