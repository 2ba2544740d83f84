#include "support/CliRunner.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), {u"calc"_s}).exitCode, 2);
}
