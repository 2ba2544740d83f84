// The value generator: the bounds a standard-set row gives, the value set each kind of bound
// yields (both ends where reachable, never the excluded end) and how values are written.
#include "core/evaluation/ValueGenerator.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

QSet<QString> drawMany(const QString &high, const QString &low, int draws = 3000, quint64 seed = 7)
{
    const QStringList values = ValueGenerator::values(high, low, draws, ValueGenerator::seeded(seed));
    EXPECT_EQ(values.size(), draws);
    return QSet<QString>(values.cbegin(), values.cend());
}

QSet<QString> integers(int from, int to)
{
    QSet<QString> set;
    for (int i = from; i <= to; ++i)
        set.insert(QString::number(i));
    return set;
}

struct WorkedExample
{
    double upper, lower, errRate;
    QString high, low;
    QSet<QString> values;
};

TEST(ValueGenerator, WorkedExamplesGiveTheirBoundsAndValueSets)
{
    QSet<QString> tenths;
    for (int k = 0; k < 10; ++k)
        tenths.insert(ValueGenerator::fixed(-0.5 + k / 10.0, 1));
    const QList<WorkedExample> examples = {
        {5, -5, 0, u"5"_s, u"-5"_s, integers(-5, 5)},
        {8, 0, 10, u"9"_s, u"0"_s, integers(0, 9)},
        {0.5, -0.5, 0, u"0.5"_s, u"-0.5"_s, tenths},
        {3, -3, 20, u"4"_s, u"-2"_s, integers(-2, 4)},
    };
    for (const WorkedExample &example : examples) {
        const ValueGenerator::Bounds bounds =
            ValueGenerator::bounds(example.upper, example.lower, example.errRate);
        EXPECT_EQ(bounds.high, example.high);
        EXPECT_EQ(bounds.low, example.low);
        EXPECT_EQ(bounds.upper, example.upper);
        EXPECT_EQ(bounds.lower, example.lower);
        EXPECT_EQ(drawMany(bounds.high, bounds.low), example.values) << example.high.toStdString();
    }
    // −0.5..0.4 in tenths, written with one decimal, 0.5 never.
    EXPECT_TRUE(tenths.contains(u"-0.5"_s));
    EXPECT_TRUE(tenths.contains(u"0.0"_s));
    EXPECT_TRUE(tenths.contains(u"0.4"_s));
    EXPECT_FALSE(tenths.contains(u"0.5"_s));
}

TEST(ValueGenerator, EqualBoundsGiveThatValueInEveryCell)
{
    EXPECT_EQ(drawMany(u"3"_s, u"3"_s, 50), QSet<QString>{u"3"_s});
    const ValueGenerator::Bounds zero = ValueGenerator::bounds(0, 0, 50);
    EXPECT_EQ(drawMany(zero.high, zero.low, 50), QSet<QString>{u"0"_s});
    // Equal decimal bounds take the decimal path with no room: the lower bound every time.
    EXPECT_EQ(drawMany(u"1.5"_s, u"1.5"_s, 50), QSet<QString>{u"1.5"_s});
}

TEST(ValueGenerator, DecimalBoundsKeepTheirDecimals)
{
    // 0.25 and -0.1 give two decimals: the values run from -0.10 to 0.24 in hundredths.
    const ValueGenerator::Bounds bounds = ValueGenerator::bounds(0.25, -0.1, 0);
    EXPECT_EQ(bounds.decimals, 2);
    EXPECT_EQ(bounds.high, u"0.25"_s);
    EXPECT_EQ(bounds.low, u"-0.10"_s);
    const QSet<QString> values = drawMany(bounds.high, bounds.low, 5000);
    EXPECT_EQ(values.size(), 35);
    EXPECT_TRUE(values.contains(u"-0.10"_s));
    EXPECT_TRUE(values.contains(u"0.24"_s));
    EXPECT_TRUE(values.contains(u"0.00"_s));
    EXPECT_FALSE(values.contains(u"0.25"_s));
    EXPECT_FALSE(values.contains(u"-0.00"_s));
    // Tolerances are cut to five decimals first.
    const ValueGenerator::Bounds fine = ValueGenerator::bounds(0.1234567, -0.1, 0);
    EXPECT_EQ(fine.upper, 0.12346);
    EXPECT_EQ(fine.decimals, 5);
    EXPECT_EQ(fine.high, u"0.12346"_s);
}

TEST(ValueGenerator, WholeBoundsWithDecimalsDrawTheFractionOnlyAtTheLowEnd)
{
    // "0.0".."1.0": k is 0 alone; a fraction 1..9 follows it unless the draw is 0.
    QSet<QString> expected{u"0"_s};
    for (int f = 1; f <= 9; ++f)
        expected.insert(u"0."_s + QString::number(f));
    EXPECT_EQ(drawMany(u"1.0"_s, u"0.0"_s), expected);
    // A negative low end draws no fraction: whole numbers from the low end up to one below the top.
    EXPECT_EQ(drawMany(u"2.0"_s, u"-2.0"_s), integers(-2, 1));
}

TEST(ValueGenerator, WritingRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(ValueGenerator::fixed(8.8, 0), u"9"_s);
    EXPECT_EQ(ValueGenerator::fixed(-2.4, 0), u"-2"_s);
    EXPECT_EQ(ValueGenerator::fixed(2.5, 0), u"3"_s);
    EXPECT_EQ(ValueGenerator::fixed(-2.5, 0), u"-3"_s);
    EXPECT_EQ(ValueGenerator::fixed(0.35 * 3, 2), u"1.05"_s);
    EXPECT_EQ(ValueGenerator::fixed(-0.001, 1), u"0.0"_s);
    EXPECT_EQ(ValueGenerator::decimalsOf(0.5), 1);
    EXPECT_EQ(ValueGenerator::decimalsOf(-2), 0);
    EXPECT_EQ(ValueGenerator::decimalsOf(0.1 + 0.2), 1);
}

TEST(ValueGenerator, AFixedSourceGivesTheSameValues)
{
    const QStringList first = ValueGenerator::values(u"5"_s, u"-5"_s, 20, ValueGenerator::seeded(42));
    EXPECT_EQ(first, ValueGenerator::values(u"5"_s, u"-5"_s, 20, ValueGenerator::seeded(42)));
    // The source decides: the lowest draw every time gives the low end.
    const auto lowest = [](qint64 low, qint64) { return low; };
    EXPECT_EQ(ValueGenerator::values(u"0.5"_s, u"-0.5"_s, 3, lowest),
              (QStringList{u"-0.5"_s, u"-0.5"_s, u"-0.5"_s}));
    EXPECT_TRUE(ValueGenerator::values(u"5"_s, u"-5"_s, 0, lowest).isEmpty());
}

} // namespace
