/*
 * Runs TMathParser::evaluate over tables of Case values. Each Case gives an expression, the
 * expected value, the expected token error code, and whether a math error is expected. check
 * compares all of these and requires parseError to be true exactly when either error is expected.
 * Each test reuses one parser across its cases, so every evaluate must clear the error state left
 * by the previous one. A last test covers the stack limit, the error callback, the error position
 * and the lists of function descriptions.
 */
#include "core/table/TMathParser.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

// With the default tokenError of 0 and mathError of false, a case expects evaluation to succeed.
// Error cases also expect evaluate to return 0.
struct Case
{
    const char *expression;
    long double value;
    int tokenError = 0;
    bool mathError = false;
};

void check(TMathParser &parser, const Case &c)
{
    SCOPED_TRACE(c.expression);
    const long double value = parser.evaluate(QString::fromUtf8(c.expression));
    EXPECT_EQ(parser.tokenError(), c.tokenError);
    EXPECT_EQ(parser.mathError(), c.mathError);
    EXPECT_EQ(parser.parseError(), c.tokenError != 0 || c.mathError);
    // The tolerance is relative: 1e-12 * max(1, |value|). For 1001 it is about 1.0e-9; for 0.25 it
    // is 1e-12.
    EXPECT_NEAR(double(value), double(c.value), 1e-12 * std::max(1.0, std::fabs(double(c.value))));
}

} // namespace

// 7 MOD 3*2 is (7 mod 3)*2 = 2, not 7 mod 6 = 1. 2^3^2 is 2^9 = 512, so powers group from the
// right. -7 mod 3 gives -1, so the result takes the sign of the left operand.
TEST(TMathParser, GrammarAndPrecedence)
{
    TMathParser parser;
    const Case cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"7 MOD 3*2", 2},
        {"2*7 mod 3", 2},
        {"10-4-3", 3},
        {"8/4/2", 1},
        {"2^3^2", 512},
        {"2^-1", 0.5},
        {"-3*2", -6},
        {"1--2", 3},
        {"-(2+3)", -5},
        {"-sqrt(4)", -2},
        {"((((1))))", 1},
        {"  3 +  4 ", 7},
        {".5*2", 1},
        {"1e3+1", 1001},
        {"2.5E-1", 0.25},
        {"1.5e+2", 150},
        {"-7 mod 3", -1},
        {"7 mod -3", 1},
        {"7.5 mod 2", 0},   // 7.5 rounds to 8 (half to even)
        {"6.5 mod 4", 2},   // 6.5 rounds to 6
    };
    for (const Case &c : cases)
        check(parser, c);
}

// The cases are grouped by the code they must give. Code 7 comes from an exponent with no digits,
// 6 from an unclosed parenthesis, 5 from a function without a parenthesised argument, 4 from extra
// tokens or a number out of range, and 3 from a missing or unknown operand. A power with a base of
// zero or below is a math error, even 0^2.
TEST(TMathParser, TokenAndMathErrors)
{
    TMathParser parser;
    const Case cases[] = {
        {"-2^2", 0, 0, true},
        {"0^2", 0, 0, true},
        {"10/0", 0, 0, true},
        {"5 mod 0", 0, 0, true},
        {"2^20000", 0, 0, true},
        {"1e", 0, 7},
        {"1e+", 0, 7},
        {"--2", 0, 3},
        {"+2", 0, 3},
        {"", 0, 3},
        {"1+", 0, 3},
        {"*2", 0, 3},
        {"foo(1)", 0, 3},
        {".", 0, 3},
        {"abs 2", 0, 5},
        {"abs", 0, 5},
        {"1 2", 0, 4},
        {"1)", 0, 4},
        {"1.2.3", 0, 4},
        {"1e12345", 0, 4},
        {"2 # 3", 0, 4},
        {"(1 2)", 0, 6},
        {"(1", 0, 6},
        {"sin(30", 0, 6},
        {"!", 0, 0, true},
        {"1+!", 0, 0, true},
    };
    for (const Case &c : cases)
        check(parser, c);
}

// The trigonometric functions take degrees (cos(60) = 0.5), while atan(1) returns π/4 in radians.
// round rounds halves to even. round, trunc and xsqz fail on values near 2e9 and above. r2(2.675)
// gives 2.68, so halves are rounded away from zero in decimal.
TEST(TMathParser, FunctionsAndTheirRanges)
{
    TMathParser parser;
    const Case cases[] = {
        {"abs(-3.5)", 3.5},
        {"atan(1)", 0.7853981633974483},
        {"cos(60)", 0.5},
        {"SIN(30)", 0.5},
        {"tan(45)", 1},
        {"cot(45)", 1},
        {"cot(0)", 0, 0, true},
        {"cos(9.1e18)", 0, 0, true},
        {"exp(1)", 2.718281828459045},
        {"exp(11357)", 0, 0, true},
        {"ln(exp(2))", 2},
        {"ln(0)", 0, 0, true},
        {"sqrt(16)", 4},
        {"sqrt(-1)", 0, 0, true},
        {"sqr(-3)", 9},
        {"sqr3(-2)", -8},
        {"round(2.5)", 2},
        {"round(3.5)", 4},
        {"round(-2.5)", -2},
        {"round(2e9)", 0, 0, true},
        {"trunc(-2.7)", -2},
        {"trunc(1.1e9)", 0, 0, true},
        {"xsqz(2.01)", 3},
        {"xsqz(-2.5)", -2},
        {"xsqz(2e9)", 0, 0, true},
        {"jw(3.2)", 4},
        {"jw(-3.2)", -4},
        {"jw(-0.1)", -1},
        {"jw(3)", 3},
        {"jw(2.9999999999)", 2.9999999999},
        {"jw(3.0000000001)", 3},
        {"jw(0)", 0},
        {"r2(2.675)", 2.68},
        {"r2(-2.675)", -2.68},
        {"r0(2.5)", 3},
        {"r0(-0.5)", -1},
        {"r1(0.05)", 0.1},
        {"r3(1.0005)", 1.001},
        {"r6(0.0000005)", 0.000001},
        {"r2(99.995)", 100},
        {"r1(1e20)", 1e20},
        {"r4(4e-05)", 0.0000},
        {"r5(4e-05)", 0.00004},
    };
    for (const Case &c : cases)
        check(parser, c);
}

// The callback receives the same code that tokenError reports, including 1 when the expression
// stack overflows.
TEST(TMathParser, StackLimitAndErrorReporting)
{
    TMathParser parser;
    int reported = -1;
    parser.setErrorCallback([&](TMathParser &, int code) { reported = code; });

    // Each open parenthesis holds a stack entry: 29 of them fill the 30-entry stack.
    const QString deep = QString(29, u'(') + u'1' + QString(29, u')');
    // 29 open parentheses fill the 30-entry stack, so evaluation stops with code 1. Ten levels
    // still evaluate to 1.
    parser.evaluate(deep);
    EXPECT_EQ(parser.tokenError(), 1);
    EXPECT_EQ(reported, 1);

    const QString shallow = QString(10, u'(') + u'1' + QString(10, u')');
    EXPECT_EQ(double(parser.evaluate(shallow)), 1.0);
    EXPECT_FALSE(parser.parseError());

    // In "12 + foo" the token foo starts at the sixth character, so the position is 6.
    parser.evaluate(u"12 + foo"_s);
    EXPECT_EQ(parser.tokenError(), 3);
    EXPECT_EQ(parser.position(), 6) << "points at the offending token";
    EXPECT_EQ(reported, 3);

    reported = -1;
    parser.evaluate(u"1/0"_s);
    EXPECT_EQ(reported, 0) << "a math error reports code 0";

    // Each description has one call template, so the two lists are the same length.
    EXPECT_EQ(parser.descriptions().size(), parser.callTemplates().size());
    EXPECT_TRUE(parser.descriptions().contains(u"cos(D)  = D的余弦值,D以度为单位"_s));
    EXPECT_TRUE(parser.callTemplates().contains(u"sqrt()"_s));
}
