/*
 * Runs the program's calc and concrete verbs in a child process. calc takes an expression and must
 * print the shortest form of its value, or error and a code with exit 1. concrete evaluates a
 * saved workbook file, prints the method, the count and cell values, and writes the evaluated
 * workbook only to the file given with -o.
 */
#include "core/workbook/Workbook.h"
#include "support/CliRunner.h"
#include "support/ConcreteSheetFixture.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

TEST(CalcVerb, PrintsShortestValueOrTheErrorCode)
{
    TempProgramDir home;
    struct Case
    {
        QString expression;
        QString out;
        int exitCode;
    };
    // 0.1+0.2 prints 0.3 and -0.4*0 prints 0, not -0, so values are printed in a short form. 2^3^2
    // is 512, so ^ groups from the right: 2^9 rather than 8^2 = 64. cos(60) is 0.5, so angles are
    // in degrees.
    const QList<Case> cases = {
        {u"1+2*3"_s, u"7\n"_s, 0},
        {u"cos(60)"_s, u"0.5\n"_s, 0},
        {u"0.1+0.2"_s, u"0.3\n"_s, 0},
        {u"r2(2.675)"_s, u"2.68\n"_s, 0},
        {u"2^3^2"_s, u"512\n"_s, 0},
        {u"-0.4*0"_s, u"0\n"_s, 0},
        {u"1e"_s, u"error 7\n"_s, 1},
        {u"abs 2"_s, u"error 5\n"_s, 1},
        {u"10/0"_s, u"error 0\n"_s, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        const CliRunner::Result result = CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), {u"calc"_s, c.expression});
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.exitCode, c.exitCode);
    }
    // calc with no expression is a usage error.
    EXPECT_EQ(CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), {u"calc"_s}).exitCode, 2);
}

TEST(ConcreteVerb, EvaluatesAWorkbookFileAndWritesTheResultOnlyWhenAsked)
{
    TempProgramDir home;
    // Grade C30 with seven strengths, which the output reports as n: 7 using the non-statistical
    // method.
    ConcreteSheet sheet(u"C30"_s, {30.8, 33.1, 32.3, 30.8, 36.7, 30.8, 31.7});
    const QString input = home.filePath(u"混凝土.cll"_s);
    const QString output = home.filePath(u"out.cll"_s);
    ASSERT_TRUE(sheet.workbook.save(input));
    const QByteArray before = home.read(u"混凝土.cll"_s);

    const CliRunner::Result result =
        CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), {u"concrete"_s, input, u"-o"_s, output});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith(u"method: non-statistical\nn: 7\n"_s)) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(u"D2\t32.31\n"_s));
    EXPECT_TRUE(result.out.contains(u"H4\t<\n"_s));
    EXPECT_TRUE(result.out.endsWith(u"verdict: 不合格\n"_s));
    EXPECT_EQ(home.read(u"混凝土.cll"_s), before) << "the input is never written";

    Workbook evaluated;
    ASSERT_TRUE(evaluated.open(output));
    // The verdict is written into cell (0, 8, 7) of the output workbook.
    EXPECT_EQ(evaluated.cell(0, 8, 7).text, u"不合格"_s);

    const CliRunner::Result refused = CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(),
                                                     {u"concrete"_s, home.write(u"empty.cll"_s, {}), u"--sheet"_s, u"0"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(refused.err.isEmpty());
    EXPECT_EQ(CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), {u"concrete"_s, input, u"--sheet"_s, u"x"_s}).exitCode, 2);
}
