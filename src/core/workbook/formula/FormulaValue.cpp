/*
 * Creates FormulaValue instances of each type and turns them back into the text a cell shows;
 * fromCellText classifies plain cell text using Cell's own number reading.
 */
#include "core/workbook/formula/FormulaValue.h"

#include "core/workbook/Cell.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tessel {

FormulaValue FormulaValue::fromNumber(double value)
{
    // Infinity and NaN, for example from an overflowing product, never become a Number value; they
    // become #VALUE! instead.
    if (!std::isfinite(value))
        return error(u"#VALUE!"_s);
    FormulaValue v;
    v.type = Type::Number;
    v.number = value;
    return v;
}

FormulaValue FormulaValue::fromText(const QString &text)
{
    FormulaValue v;
    v.type = Type::Text;
    v.text = text;
    return v;
}

FormulaValue FormulaValue::fromBool(bool value)
{
    FormulaValue v;
    v.type = Type::Bool;
    v.boolean = value;
    return v;
}

FormulaValue FormulaValue::error(const QString &errorText)
{
    FormulaValue v;
    v.type = Type::Error;
    v.text = errorText;
    return v;
}

FormulaValue FormulaValue::fromCellText(const QString &text)
{
    // An empty cell reads as Empty, not as an empty Text value.
    if (text.isEmpty())
        return {};
    Cell cell;
    cell.text = text;
    // A text Cell reads as a number keeps no text, only the parsed number.
    return cell.isNumber() ? fromNumber(cell.number()) : fromText(text);
}

QString FormulaValue::displayText() const
{
    switch (type) {
    case Type::Empty:
        return u"0"_s;
    case Type::Number:
        return Cell::numberText(number);
    case Type::Bool:
        return boolean ? u"TRUE"_s : u"FALSE"_s;
    case Type::Text:
    case Type::Error:
        return text;
    }
    // Reached only if type holds a value outside the enum.
    return {};
}

} // namespace tessel
