// Verbs on table formulas: calc.
#include "CliVerb.h"

#include "core/table/TMathParser.h"

#include <cstdio>

using namespace tessel;
using namespace tessel::cli;

namespace {

// Up to 15 significant digits, trailing zeros dropped: 0.1+0.2 shows as 0.3.
QString shortest(long double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15Lg", value);
    const QString result = QString::fromLatin1(text);
    return result == QLatin1String("-0") ? QStringLiteral("0") : result;
}

int runCalc(const QStringList &args, const QString &, CliIo &io)
{
    if (args.size() != 1)
        return ExitUsage;
    TMathParser parser;
    const long double value = parser.evaluate(args.first());
    if (parser.parseError()) {
        io.out(QStringLiteral("error %1\n").arg(parser.tokenError()));
        return ExitFailure;
    }
    io.out(shortest(value) + u'\n');
    return ExitOk;
}

const CliVerb calc(QStringLiteral("calc"), QStringLiteral("calc EXPR"), runCalc);

} // namespace
