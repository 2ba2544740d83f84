/*
 * Checks the concrete strength evaluator against worked sheets that ConcreteSheet builds from a
 * class text and a list of values. Each test builds a sheet, calls ConcreteEvaluator::evaluate on
 * sheet 0 and reads back the texts it wrote. The expected texts also pin down where results go:
 * factors in column D, limits in G, relation signs in H and the verdict in H7. Other tests cover
 * switching between the statistical and non-statistical method, refusals that leave the workbook
 * unmodified, one undo step for a whole evaluation, and NumberText's rounding and text forms.
 */
#include "core/table/ConcreteEvaluator.h"
#include "core/table/NumberText.h"
#include "core/workbook/CellName.h"
#include "core/workbook/Workbook.h"
#include "support/ConcreteSheetFixture.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;
using tessel::test::ConcreteSheet;

namespace {

// Gives n copies of value, for cases where only the number of values decides the method and
// factors.
QList<double> repeat(double value, int n)
{
    return QList<double>(n, value);
}

} // namespace

TEST(ConcreteEvaluator, WorkedExamples)
{
    // One worked sheet: the class text and values given to the fixture, the method the evaluator
    // should choose, the verdict expected in H7 and a selection of other cells. An empty QString
    // in texts means that cell must be blank.
    struct Case
    {
        const char *name;
        QString classText;
        QList<double> values;
        bool statistical;
        QString verdict;
        QMap<QString, QString> texts; // cell → expected text
    };
    // The figures can be traced by hand. E1's ten values sum to 242.2, so D2 is 24.22. G3 is 25 +
    // 1.15 × 2.5 = 27.875, shown as 27.88, and G5 is 0.90 × 25 = 22.5, so both signs are <. In E2,
    // G7 is 1.15 × 30 = 34.5 and G9 is 0.95 × 30 = 28.5: the mean 32.31 misses the first and the
    // minimum 30.8 meets the second. In these cases ten or more values come out statistical and
    // nine or fewer do not.
    const QList<Case> cases = {
        {"E1 statistical, both fail",
         u"C25"_s,
         {23.5, 20.6, 25.4, 26.5, 23.8, 25.3, 24.5, 27.1, 23.2, 22.3},
         true,
         u"不合格"_s,
         {{u"D2"_s, u"24.22"_s},
          {u"D3"_s, u"2.5"_s},
          {u"D4"_s, u"20.6"_s},
          {u"D5"_s, u"1.15"_s},
          {u"D6"_s, u"25"_s},
          {u"D7"_s, u"0.90"_s},
          {u"D10"_s, u"10"_s},
          {u"G3"_s, u"27.88"_s},
          {u"G5"_s, u"22.5"_s},
          {u"H2"_s, u"<"_s},
          {u"H3"_s, u"<"_s}}},
        {"E2 non-statistical, the mean fails",
         u"C30"_s,
         {30.8, 33.1, 32.3, 30.8, 36.7, 30.8, 31.7},
         false,
         u"不合格"_s,
         {{u"D2"_s, u"32.31"_s},
          {u"D3"_s, QString()},
          {u"D8"_s, u"1.15"_s},
          {u"D9"_s, u"0.95"_s},
          {u"G7"_s, u"34.5"_s},
          {u"G9"_s, u"28.5"_s},
          {u"H4"_s, u"<"_s},
          {u"H5"_s, u"≥"_s}}},
        {"E4 statistical with the floor, passes",
         u"C30"_s,
         {38.5, 36.2, 41.0, 35.4, 39.8, 37.6, 34.1, 40.2, 36.9, 38.8, 33.5, 39.1},
         true,
         u"合格"_s,
         {{u"D3"_s, u"2.5"_s}, {u"G3"_s, u"32.88"_s}, {u"H2"_s, u"≥"_s}, {u"H3"_s, u"≥"_s}}},
        // Without the 2.5 floor the mean limit would be 30.74 and the lot would wrongly pass.
        {"E5 the floor fails a tight lot",
         u"C30"_s,
         {32.0, 33.5, 31.8, 32.9, 33.1, 32.4, 31.6, 33.0, 32.7, 33.2},
         true,
         u"不合格"_s,
         {{u"D2"_s, u"32.62"_s}, {u"D3"_s, u"2.5"_s}, {u"G3"_s, u"32.88"_s}, {u"H2"_s, u"<"_s}}},
        {"E6 C60 uses 1.10",
         u"C60"_s,
         {66.5, 68.2, 70.1, 65.9, 69.4, 67.3},
         false,
         u"合格"_s,
         {{u"D8"_s, u"1.1"_s}, {u"G7"_s, u"66"_s}, {u"H4"_s, u"≥"_s}}},
        {"E6 values as C55 use 1.15",
         u"C55"_s,
         {66.5, 68.2, 70.1, 65.9, 69.4, 67.3},
         false,
         u"合格"_s,
         {{u"D8"_s, u"1.15"_s}, {u"G7"_s, u"63.25"_s}}},
        {"three values",
         u"C20"_s,
         {30.5, 31.2, 29.8},
         false,
         u"合格"_s,
         {{u"D2"_s, u"30.50"_s}, {u"D4"_s, u"29.8"_s}, {u"D10"_s, u"3"_s}}},
        {"a mean of 30.125 shows half up",
         u"C20"_s,
         {30.1, 30.15},
         false,
         u"合格"_s,
         {{u"D2"_s, u"30.13"_s}}},
        {"nine values",
         u"C20"_s,
         repeat(30, 9),
         false,
         u"合格"_s,
         {{u"D8"_s, u"1.15"_s}, {u"D5"_s, QString()}}},
        {"fifteen values",
         u"C20"_s,
         repeat(30, 15),
         true,
         u"合格"_s,
         {{u"D5"_s, u"1.05"_s}, {u"D7"_s, u"0.85"_s}}},
        {"twenty values",
         u"C20"_s,
         repeat(30, 20),
         true,
         u"合格"_s,
         {{u"D5"_s, u"0.95"_s}, {u"D7"_s, u"0.85"_s}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConcreteSheet sheet(c.classText, c.values);
        const ConcreteEvaluator::Result result = ConcreteEvaluator::evaluate(sheet.workbook, 0);
        // A refused evaluation ends the whole test here, because ASSERT returns from the test body
        // and not just from this case.
        ASSERT_EQ(result.status, ConcreteEvaluator::Result::Status::Evaluated);
        EXPECT_EQ(result.statistical, c.statistical);
        EXPECT_EQ(result.count, c.values.size());
        EXPECT_EQ(sheet.text(u"H7"_s), c.verdict);
        for (auto it = c.texts.cbegin(); it != c.texts.cend(); ++it)
            EXPECT_EQ(sheet.text(it.key()), it.value()) << it.key().toStdString();
    }
}

TEST(ConcreteEvaluator, EachMethodClearsTheOtherMethodsCells)
{
    // Ten equal values have zero deviation, so G3 shows the limit from the floor, 30 + 1.15 × 2.5
    // = 32.875, written 32.88, and the mean 40 meets it.
    ConcreteSheet sheet(u"C30"_s, repeat(40, 10));
    ConcreteEvaluator::evaluate(sheet.workbook, 0);
    EXPECT_EQ(sheet.text(u"G3"_s), u"32.88"_s);
    EXPECT_EQ(sheet.text(u"H2"_s), u"≥"_s);

    // Down to nine values: the statistical results go, the non-statistical ones appear.
    sheet.workbook.setCellText(0, 2, 14, QString());
    ConcreteEvaluator::evaluate(sheet.workbook, 0);
    for (const QString &cleared : {u"D5"_s, u"D7"_s, u"G2"_s, u"G3"_s, u"G4"_s, u"G5"_s, u"H2"_s, u"H3"_s})
        EXPECT_EQ(sheet.text(cleared), QString()) << cleared.toStdString();
    // With nine values the non-statistical limit 1.15 × 30 = 34.5 applies, and 40 meets it.
    EXPECT_EQ(sheet.text(u"G7"_s), u"34.5"_s);
    EXPECT_EQ(sheet.text(u"H4"_s), u"≥"_s);
    EXPECT_EQ(sheet.text(u"D3"_s), QString()) << "no deviation without statistics";

    // And back: the non-statistical cells are cleared in turn.
    sheet.workbook.setCellText(0, 2, 14, u"40"_s);
    ConcreteEvaluator::evaluate(sheet.workbook, 0);
    for (const QString &cleared : {u"D8"_s, u"D9"_s, u"G6"_s, u"G7"_s, u"G8"_s, u"G9"_s, u"H4"_s, u"H5"_s})
        EXPECT_EQ(sheet.text(cleared), QString()) << cleared.toStdString();
}

TEST(ConcreteEvaluator, VerdictWithoutTheFirstRelationCell)
{
    // E1 fails both relations; without an [R1] cell the first comparison still decides.
    ConcreteSheet sheet(u"C25"_s, {23.5, 20.6, 25.4, 26.5, 23.8, 25.3, 24.5, 27.1, 23.2, 22.3});
    // Empties the H2 note through the fixture and again through the workbook at column 8, row 2,
    // so the evaluator finds no cell for the first relation.
    sheet.note(u"H2"_s, QString());
    sheet.workbook.setCellNote(0, 8, 2, QString());
    // Make the second relation hold so only the first one can fail the lot.
    sheet.note(u"G5"_s, u"[A3]-100"_s);
    ConcreteEvaluator::evaluate(sheet.workbook, 0);
    // The second relation now holds, yet the verdict is still the fail text because the mean 24.22
    // stays below 27.88.
    EXPECT_EQ(sheet.text(u"H3"_s), u"≥"_s);
    EXPECT_EQ(sheet.text(u"H7"_s), u"不合格"_s);
}

TEST(ConcreteEvaluator, RefusalsWriteNothing)
{
    struct Case
    {
        const char *name;
        QString classText;
        QList<double> values;
        ConcreteEvaluator::Result::Status status;
        QString message;
    };
    const QList<Case> cases = {
        {"no class", QString(), {30}, ConcreteEvaluator::Result::Status::MissingClass, u"请填写设计强度"_s},
        {"no values", u"C30"_s, {}, ConcreteEvaluator::Result::Status::NoValues, u"请先设置相关数据"_s},
        {"class not a number",
         u"CX"_s,
         {30},
         ConcreteEvaluator::Result::Status::BadClass,
         u"设计强度填写不正确：CX"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConcreteSheet sheet(c.classText, c.values);
        const ConcreteEvaluator::Result result = ConcreteEvaluator::evaluate(sheet.workbook, 0);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, c.message);
        // A refusal returns no writes, and isModified stays false, so nothing was changed on the
        // sheet the fixture built.
        EXPECT_TRUE(result.writes.isEmpty());
        EXPECT_FALSE(sheet.workbook.isModified());
    }

    // Some other form: no question for a class that has no place on it.
    Workbook other;
    other.setCellText(0, 1, 1, u"检验批质量验收记录"_s);
    // Clearing the history makes isModified false before the call, so the final check only sees
    // changes made by evaluate.
    other.resetHistory();
    const ConcreteEvaluator::Result result = ConcreteEvaluator::evaluate(other, 0);
    EXPECT_EQ(result.status, ConcreteEvaluator::Result::Status::NotConcreteForm);
    EXPECT_EQ(result.message, ConcreteEvaluator::NotConcreteFormMessage);
    EXPECT_FALSE(other.isModified());
}

TEST(ConcreteEvaluator, OneUndoStepRevertsTheWholeEvaluation)
{
    // Five values are non-statistical: the mean 35.9 meets 34.5 and the minimum 34.9 meets 28.5,
    // so the lot passes.
    ConcreteSheet sheet(u"C30"_s, {36.2, 35.8, 34.9, 37.1, 35.5});
    const ConcreteEvaluator::Result result = ConcreteEvaluator::evaluate(sheet.workbook, 0);
    EXPECT_TRUE(result.passed);
    EXPECT_EQ(sheet.text(u"H7"_s), u"合格"_s);
    // One undo removes the verdict and the mean alike, and isModified returns false, so every
    // write of the evaluation went into that single step.
    sheet.workbook.undo();
    EXPECT_EQ(sheet.text(u"H7"_s), QString());
    EXPECT_EQ(sheet.text(u"D2"_s), QString());
    EXPECT_FALSE(sheet.workbook.isModified());
}

TEST(NumberText, RoundingAndForms)
{
    // roundHalfUp2 works on long double and rounds to two places with halves moving away from
    // zero, as -2.675 → -2.68 shows. 30.125 and 27.875 are the mean and limit from the worked
    // cases.
    EXPECT_EQ(NumberText::shortest(NumberText::roundHalfUp2(30.125L)), u"30.13"_s);
    EXPECT_EQ(NumberText::shortest(NumberText::roundHalfUp2(-2.675L)), u"-2.68"_s);
    EXPECT_EQ(NumberText::shortest(NumberText::roundHalfUp2(27.875L)), u"27.88"_s);
    // shortest drops floating-point noise, so 0.1 + 0.2 reads 0.3, and 1e20 is written in exponent
    // form.
    EXPECT_EQ(NumberText::shortest(0.1L + 0.2L), u"0.3"_s);
    EXPECT_EQ(NumberText::shortest(1e20L), u"1e+20"_s);
    EXPECT_EQ(NumberText::fixed(30.5L, 2), u"30.50"_s);
    // fixed pads to the given decimals, so 30.5 becomes 30.50, and -0.001 comes out as 0.00 with
    // no minus sign.
    EXPECT_EQ(NumberText::fixed(-0.001L, 2), u"0.00"_s);
    EXPECT_EQ(double(NumberText::roundHalfUp2(1e300L)), 1e300) << "overflow keeps the value";
}
