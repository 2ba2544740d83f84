/*
 * Evaluates a parsed formula tree to one value against a FormulaContext. evaluateNode dispatches
 * on the node kind; operators go through evaluateBinary and compare, functions through
 * evaluateFunction, which handles IF, ABS, ROUND and the aggregates COUNT, SUM, AVERAGE, MIN and
 * MAX. Other cells are read only through the context, so recursion depth follows the nesting of
 * one formula, not chains of cells. Errors travel as FormulaValue error values and an error
 * operand usually becomes the result.
 */
#include "core/workbook/formula/FormulaEvaluator.h"

#include <QList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

using Kind = FormulaNode::Kind;
using Type = FormulaValue::Type;

FormulaValue refError()
{
    return FormulaValue::error(u"#REF!"_s);
}

FormulaValue valueError()
{
    return FormulaValue::error(u"#VALUE!"_s);
}

FormulaValue evaluateNode(const FormulaNode &node, const FormulaContext &context);

// Converts a scalar to a number for arithmetic; false with *error set when it cannot.
bool toNumber(const FormulaValue &v, double *out, FormulaValue *error)
{
    // Text counts as a number only if it reads as one when parsed like cell input: "12" gives 12,
    // "abc" gives #VALUE!. An error operand is passed through unchanged.
    switch (v.type) {
    case Type::Empty:
        *out = 0;
        return true;
    case Type::Number:
        *out = v.number;
        return true;
    case Type::Bool:
        *out = v.boolean ? 1 : 0;
        return true;
    case Type::Text: {
        const FormulaValue read = FormulaValue::fromCellText(v.text);
        if (read.type == Type::Number) {
            *out = read.number;
            return true;
        }
        *error = valueError();
        return false;
    }
    case Type::Error:
        *error = v;
        return false;
    }
    // Reached only for a type outside the enumeration.
    return false;
}

QString toText(const FormulaValue &v)
{
    // Empty becomes the empty string, so A1&"x" with A1 empty gives "x".
    return v.type == Type::Empty ? QString() : v.displayText();
}

bool rangeIsValid(const FormulaNode &node, const FormulaContext &context)
{
    // Both corners must be inside the grid limits and valid for the sheet; cells between them are
    // not checked.
    return node.ref1.isInLimits() && node.ref2.isInLimits() &&
           context.isValidCell(node.ref1.col, node.ref1.row) &&
           context.isValidCell(node.ref2.col, node.ref2.row);
}

CellRange rangeOf(const FormulaNode &node)
{
    return CellRange(node.ref1.col, node.ref1.row, node.ref2.col, node.ref2.row);
}

FormulaValue referenceValue(const FormulaRef &ref, const FormulaContext &context)
{
    if (!ref.isInLimits() || !context.isValidCell(ref.col, ref.row))
        return refError();
    return context.value(ref.col, ref.row);
}

int typeRank(Type t)
{
    // Numbers rank below texts and texts below truth values, so 5<"a" and "z"<FALSE are both TRUE.
    return t == Type::Number ? 0 : t == Type::Text ? 1 : 2;
}

FormulaValue compare(const QString &op, FormulaValue a, FormulaValue b)
{
    // A left error wins over a right one.
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    // An empty cell compares as the empty text, zero or FALSE, whichever the other side is.
    auto fillEmpty = [](FormulaValue &empty, const FormulaValue &other) {
        if (empty.type != Type::Empty)
            return;
        if (other.type == Type::Text)
            empty = FormulaValue::fromText(QString());
        else if (other.type == Type::Bool)
            empty = FormulaValue::fromBool(false);
        else
            empty = FormulaValue::fromNumber(0);
    };
    // Both sides are filled, so two empty cells compare as 0 and 0 and are equal.
    fillEmpty(a, b);
    fillEmpty(b, a);
    int order = 0;
    if (a.type != b.type)
        order = typeRank(a.type) - typeRank(b.type);
    else if (a.type == Type::Number)
        order = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    else if (a.type == Type::Text)
        order = QString::compare(a.text, b.text, Qt::CaseInsensitive);
    else
        order = int(a.boolean) - int(b.boolean);
    bool result = false;
    if (op == u"=")
        result = order == 0;
    else if (op == u"<>")
        result = order != 0;
    else if (op == u"<")
        result = order < 0;
    else if (op == u">")
        result = order > 0;
    else if (op == u"<=")
        result = order <= 0;
    else
        result = order >= 0;
    return FormulaValue::fromBool(result);
}

FormulaValue evaluateBinary(const FormulaNode &node, const FormulaContext &context)
{
    const QString &op = node.text;
    // Both operands are evaluated before the operator is looked at, whatever the operator is.
    const FormulaValue a = evaluateNode(node.children[0], context);
    const FormulaValue b = evaluateNode(node.children[1], context);
    if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=")
        return compare(op, a, b);
    if (op == u"&") {
        if (a.isError())
            return a;
        if (b.isError())
            return b;
        return FormulaValue::fromText(toText(a) + toText(b));
    }
    double x = 0;
    double y = 0;
    FormulaValue error;
    // The left operand is converted first, so its error is the one reported; 1+"x" gives #VALUE!.
    if (!toNumber(a, &x, &error) || !toNumber(b, &y, &error))
        return error;
    if (op == u"+")
        return FormulaValue::fromNumber(x + y);
    if (op == u"-")
        return FormulaValue::fromNumber(x - y);
    if (op == u"*")
        return FormulaValue::fromNumber(x * y);
    if (op == u"/")
        return y == 0 ? FormulaValue::error(u"#DIV/0!"_s) : FormulaValue::fromNumber(x / y);
    if (op == u"^") {
        // 0 raised to a negative power would be infinite, so it gives #DIV/0! as division by zero
        // does.
        if (x == 0 && y < 0)
            return FormulaValue::error(u"#DIV/0!"_s);
        return FormulaValue::fromNumber(std::pow(x, y));
    }
    // Operators not handled above give #NAME?.
    return FormulaValue::error(u"#NAME?"_s);
}

// The numbers an aggregate sees. References and ranges contribute their number cells only;
// direct arguments also their truth values and number texts. countOnly: errors and non-number
// texts are skipped instead of failing (COUNT).
bool collectNumbers(const FormulaNode &call, const FormulaContext &context, bool countOnly,
                    QList<double> *numbers, FormulaValue *error)
{
    // Example: SUM(TRUE,"2",A1:A2) with A1=5 and A2 empty collects 1, 2 and 5, giving 8.
    for (const FormulaNode &arg : call.children) {
        if (arg.kind == Kind::Range) {
            // A range outside the grid is #REF! for the aggregates but simply ignored by COUNT.
            if (!rangeIsValid(arg, context)) {
                if (countOnly)
                    continue;
                *error = refError();
                return false;
            }
            bool failed = false;
            context.forEachValue(rangeOf(arg), [&](const FormulaValue &v) {
                if (v.type == Type::Number)
                    numbers->append(v.number);
                else if (v.isError() && !countOnly && !failed) {
                    // forEachValue has no fixed order, so with several error cells any one of them
                    // may be reported; the flag keeps only the first one seen.
                    failed = true;
                    *error = v;
                }
            });
            if (failed)
                return false;
            continue;
        }
        const FormulaValue v = evaluateNode(arg, context);
        if (v.isError()) {
            if (countOnly)
                continue;
            *error = v;
            return false;
        }
        // A single referenced cell adds only a number; its truth values and texts are dropped.
        if (arg.kind == Kind::Reference) {
            if (v.type == Type::Number)
                numbers->append(v.number);
            continue;
        }
        // An argument that evaluates to empty adds nothing.
        if (v.type == Type::Empty)
            continue;
        double x = 0;
        FormulaValue conversion;
        if (toNumber(v, &x, &conversion))
            numbers->append(x);
        else if (!countOnly) {
            *error = conversion;
            return false;
        }
    }
    return true;
}

FormulaValue scalarArgument(const FormulaNode &arg, const FormulaContext &context)
{
    // Functions that take one value reject a range with #VALUE!.
    return arg.kind == Kind::Range ? valueError() : evaluateNode(arg, context);
}

double roundHalfAway(double x, int digits)
{
    // Example: ROUND(125,-1) uses factor 0.1, scales to 12.5, rounds to 13 and returns 130;
    // std::round takes halves away from zero, so -2.5 with 0 digits gives -3.
    const double factor = std::pow(10.0, digits);
    const double scaled = x * factor;
    // A relative nudge so that 2.675 (stored as 2.67499999...) rounds up as users expect.
    const double nudged = scaled + std::copysign(std::abs(scaled) * 1e-13, scaled);
    return std::round(nudged) / factor;
}

FormulaValue evaluateIf(const FormulaNode &node, const FormulaContext &context)
{
    // IF takes two or three arguments; only the chosen branch is evaluated, and a missing else
    // gives FALSE.
    if (node.children.size() < 2 || node.children.size() > 3)
        return valueError();
    const FormulaValue condition = scalarArgument(node.children[0], context);
    bool truth = false;
    switch (condition.type) {
    case Type::Error:
        return condition;
    case Type::Empty:
        truth = false;
        break;
    case Type::Bool:
        truth = condition.boolean;
        break;
    case Type::Number:
        truth = condition.number != 0;
        break;
    case Type::Text:
        // Text conditions accept only TRUE or FALSE in any case; other text gives #VALUE!.
        if (condition.text.compare(u"TRUE", Qt::CaseInsensitive) == 0)
            truth = true;
        else if (condition.text.compare(u"FALSE", Qt::CaseInsensitive) == 0)
            truth = false;
        else
            return valueError();
        break;
    }
    if (truth)
        return scalarArgument(node.children[1], context);
    if (node.children.size() == 3)
        return scalarArgument(node.children[2], context);
    return FormulaValue::fromBool(false);
}

FormulaValue evaluateFunction(const FormulaNode &node, const FormulaContext &context)
{
    const QString &name = node.text;
    if (name == u"IF")
        return evaluateIf(node, context);
    if (name == u"ABS" || name == u"ROUND") {
        // Argument counts are exact: ABS takes one, ROUND two.
        const qsizetype expected = name == u"ABS" ? 1 : 2;
        if (node.children.size() != size_t(expected))
            return valueError();
        double x = 0;
        double digits = 0;
        FormulaValue error;
        if (!toNumber(scalarArgument(node.children[0], context), &x, &error))
            return error;
        if (name == u"ABS")
            return FormulaValue::fromNumber(std::abs(x));
        if (!toNumber(scalarArgument(node.children[1], context), &digits, &error))
            return error;
        // Digits are truncated toward zero and held to -15..15: 2.9 gives 2, 40 gives 15.
        const int d = int(std::clamp(std::trunc(digits), -15.0, 15.0));
        return FormulaValue::fromNumber(roundHalfAway(x, d));
    }
    const bool isCount = name == u"COUNT";
    if (!isCount && name != u"SUM" && name != u"AVERAGE" && name != u"MIN" && name != u"MAX")
        return FormulaValue::error(u"#NAME?"_s);
    // Aggregates called with no arguments give #VALUE!.
    if (node.children.empty())
        return valueError();
    QList<double> numbers;
    FormulaValue error;
    // COUNT passes countOnly, so its errors and unreadable texts are skipped and it counts what
    // remains.
    if (!collectNumbers(node, context, isCount, &numbers, &error))
        return error;
    if (isCount)
        return FormulaValue::fromNumber(double(numbers.size()));
    if (name == u"MIN" || name == u"MAX") {
        // MIN and MAX of no numbers give 0, while AVERAGE of none gives #DIV/0! below.
        if (numbers.isEmpty())
            return FormulaValue::fromNumber(0);
        return FormulaValue::fromNumber(name == u"MIN" ? *std::min_element(numbers.begin(), numbers.end())
                                                       : *std::max_element(numbers.begin(), numbers.end()));
    }
    double sum = 0;
    for (double x : numbers)
        sum += x;
    if (name == u"SUM")
        return FormulaValue::fromNumber(sum);
    if (numbers.isEmpty())
        return FormulaValue::error(u"#DIV/0!"_s);
    // Example: AVERAGE(2,4,9) sums to 15 and divides by 3, giving 5.
    return FormulaValue::fromNumber(sum / double(numbers.size()));
}

FormulaValue evaluateNode(const FormulaNode &node, const FormulaContext &context)
{
    switch (node.kind) {
    case Kind::Number:
        return FormulaValue::fromNumber(node.number);
    case Kind::Text:
        return FormulaValue::fromText(node.text);
    case Kind::Bool:
        return FormulaValue::fromBool(node.boolean);
    case Kind::Error:
        return FormulaValue::error(node.text);
    case Kind::Reference:
        return referenceValue(node.ref1, context);
    case Kind::Range:
        // A range is only meaningful as a function argument.
        return rangeIsValid(node, context) ? valueError() : refError();
    case Kind::Negate:
    case Kind::Percent: {
        double x = 0;
        FormulaValue error;
        if (!toNumber(evaluateNode(node.children[0], context), &x, &error))
            return error;
        // Percent divides by 100, so 50% is 0.5; both operators convert texts and truth values as
        // arithmetic does.
        return FormulaValue::fromNumber(node.kind == Kind::Negate ? -x : x / 100);
    }
    case Kind::Binary:
        return evaluateBinary(node, context);
    case Kind::Function:
        return evaluateFunction(node, context);
    case Kind::Name:
    case Kind::SyntaxError:
        // Unknown names and unparsable formulas give #NAME?.
        return FormulaValue::error(u"#NAME?"_s);
    }
    // Guards kinds outside the enumeration.
    return FormulaValue::error(u"#NAME?"_s);
}

} // namespace

// Entry point for one formula tree; the context supplies every cell value the tree reads.
FormulaValue FormulaEvaluator::evaluate(const FormulaNode &node, const FormulaContext &context)
{
    return evaluateNode(node, context);
}

} // namespace tessel
