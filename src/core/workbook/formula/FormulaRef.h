#pragma once

#include <QString>

namespace tessel {

/**
 * One cell reference inside a formula: column and row with their "$" (absolute) marks. A
 * reference may point outside the limits (a formula can be typed that way); evaluation then
 * gives #REF!.
 */
struct FormulaRef
{
    int col = 0;
    int row = 0;
    bool colAbsolute = false;
    bool rowAbsolute = false;

    bool isInLimits() const;
    // "A1", "$A$1", ...; "#REF!" when outside the limits.
    QString toString() const;

    bool operator==(const FormulaRef &) const = default;
};

} // namespace tessel
