/*
 * Checks that CellName turns column and row numbers into spreadsheet cell names and back, and
 * where it draws the limits. Columns run from 1 to 256 (A to IV) and rows from 1 to 65535;
 * anything outside, or any malformed name, is refused.
 */
#include "core/workbook/CellName.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

TEST(CellName, NamesAndPositionsAgreeAtTheEdges)
{
    struct Case
    {
        int col;
        int row;
        QString name;
    };
    // Letters count in base 26 with no zero digit: AA is 26+1=27, AZ is 26+26=52, BA is 53, and IV
    // is 9*26+22=256. Row 0 gives a bare column, so C parses back to column 3, row 0.
    const Case cases[] = {
        {1, 1, u"A1"_s},     {26, 1, u"Z1"_s},           {27, 2, u"AA2"_s}, {52, 10, u"AZ10"_s},
        {53, 10, u"BA10"_s}, {256, 65535, u"IV65535"_s}, {3, 0, u"C"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CellName::name(c.col, c.row), c.name);
        const auto pos = CellName::parse(c.name);
        ASSERT_TRUE(pos.has_value());
        EXPECT_EQ(pos->col, c.col);
        EXPECT_EQ(pos->row, c.row);
    }
}

TEST(CellName, ParsingAcceptsDollarsAndLowerCase)
{
    const auto pos = CellName::parse(u"$ab$12"_s);
    ASSERT_TRUE(pos.has_value());
    EXPECT_EQ(pos->col, 28);
    EXPECT_EQ(pos->row, 12);
}

TEST(CellName, OutOfRangeOrMalformedNamesAreRefused)
{
    for (const QString &name : {u"IW1"_s, u"A0"_s, u"A65536"_s, u"A100000"_s, u""_s, u"1A"_s, u"A1B"_s,
                                u"ABCD1"_s, u"A-1"_s, u"甲1"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(CellName::parse(name).has_value());
    }
    // An out-of-range column or row gives an empty name, and columnNumber reports a refused column
    // such as IW as 0.
    EXPECT_TRUE(CellName::name(0, 1).isEmpty());
    EXPECT_TRUE(CellName::name(257, 1).isEmpty());
    EXPECT_TRUE(CellName::name(1, 65536).isEmpty());
    EXPECT_EQ(CellName::columnNumber(u"iv"_s), 256);
    EXPECT_EQ(CellName::columnNumber(u"IW"_s), 0);
}
