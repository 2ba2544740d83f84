#pragma once

#include <QString>

namespace tessel {

/**
 * The value of a formula or of a cell as a formula sees it: empty, a number, a text, a truth
 * value or an error (#DIV/0!, #REF!, #VALUE!, #NAME?, #CYCLE!).
 */
struct FormulaValue
{
    enum class Type { Empty, Number, Text, Bool, Error };

    Type type = Type::Empty;
    double number = 0;
    bool boolean = false;
    QString text; // the text, or the error text

    static FormulaValue fromNumber(double value);
    static FormulaValue fromText(const QString &text);
    static FormulaValue fromBool(bool value);
    static FormulaValue error(const QString &errorText);
    // How a plain (non-formula) cell text reads: empty, a number, or a text.
    static FormulaValue fromCellText(const QString &text);

    bool isError() const { return type == Type::Error; }
    // The text a cell shows for this value (an empty result shows "0").
    QString displayText() const;

    bool operator==(const FormulaValue &) const = default;
};

} // namespace tessel
