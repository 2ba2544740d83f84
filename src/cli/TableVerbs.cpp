// Verbs on table formulas: calc, concrete.
#include "CliVerb.h"

#include "core/table/ConcreteEvaluator.h"
#include "core/table/NumberText.h"
#include "core/table/TMathParser.h"
#include "core/workbook/CellName.h"
#include "core/workbook/Workbook.h"

using namespace tessel;
using namespace tessel::cli;

namespace {

int runCalc(const QStringList &args, const QString &, CliIo &io)
{
    // The whole expression must arrive as one argument, so an expression with spaces has to be
    // quoted by the shell.
    if (args.size() != 1)
        return ExitUsage;
    TMathParser parser;
    const long double value = parser.evaluate(args.first());
    if (parser.parseError()) {
        // A parse error is reported on standard output as "error" and the parser's token error,
        // with exit code failure.
        io.out(QStringLiteral("error %1\n").arg(parser.tokenError()));
        return ExitFailure;
    }
    io.out(NumberText::shortest(value) + u'\n');
    return ExitOk;
}

// sheet stays -1 unless --sheet is given, which runConcrete reads as "use the workbook's current
// sheet".
struct ConcreteArgs
{
    QString file;
    QString output;
    int sheet = -1;
};

bool parseConcreteArgs(const QStringList &args, ConcreteArgs &parsed)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // --sheet and -o take the next argument as their value. At the end of the list they fall
        // through to the "-" test and fail, so "a.cll --sheet" is a usage error.
        if (arg == QLatin1String("--sheet") && i + 1 < args.size()) {
            bool ok = false;
            parsed.sheet = args.at(++i).toInt(&ok);
            // Only non-negative integers pass, so "--sheet -1" cannot request the current-sheet
            // default explicitly.
            if (!ok || parsed.sheet < 0)
                return false;
        } else if (arg == QLatin1String("-o") && i + 1 < args.size()) {
            parsed.output = args.at(++i);
        } else if (arg.startsWith(u'-') || !parsed.file.isEmpty()) {
            return false;
        } else {
            parsed.file = arg;
        }
    }
    return !parsed.file.isEmpty();
}

int runConcrete(const QStringList &args, const QString &, CliIo &io)
{
    ConcreteArgs a;
    if (!parseConcreteArgs(args, a))
        return ExitUsage;
    Workbook workbook;
    QString error;
    if (!workbook.open(a.file, {}, &error)) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    const int sheet = a.sheet < 0 ? workbook.currentSheet() : a.sheet;
    if (!workbook.isValidSheet(sheet)) {
        io.err(QStringLiteral("no sheet %1\n").arg(sheet));
        return ExitFailure;
    }
    // Only an Evaluated status is reported; any other status prints the evaluator's message and
    // fails.
    const ConcreteEvaluator::Result result = ConcreteEvaluator::evaluate(workbook, sheet);
    if (result.status != ConcreteEvaluator::Result::Status::Evaluated) {
        io.err(result.message + u'\n');
        return ExitFailure;
    }
    QString text = QStringLiteral("method: %1\nn: %2\n")
                       .arg(result.statistical ? QStringLiteral("statistical") : QStringLiteral("non-statistical"))
                       .arg(result.count);
    // Each cell the evaluator writes is listed as its cell name, a tab and the value.
    for (const auto &[pos, value] : result.writes)
        text += CellName::name(pos.col, pos.row) + u'\t' + value + u'\n';
    text += QStringLiteral("verdict: ") + (result.passed ? QStringLiteral("合格") : QStringLiteral("不合格")) + u'\n';
    io.out(text);
    // The report is printed before saving, so a failed save to -o still leaves the report on
    // standard output but exits with failure. Without -o the workbook is never written.
    if (!a.output.isEmpty() && !workbook.save(a.output, &error)) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    return ExitOk;
}

const CliVerb concrete(QStringLiteral("concrete"), QStringLiteral("concrete FILE.cll [--sheet N] [-o OUT.cll]"), runConcrete);
const CliVerb calc(QStringLiteral("calc"), QStringLiteral("calc EXPR"), runCalc);

} // namespace
