/*
 * Checks a reference against the sheet limits and writes it back as text.
 */
#include "core/workbook/formula/FormulaRef.h"

#include "core/workbook/CellName.h"
#include "core/workbook/Sheet.h"

using namespace Qt::StringLiterals;

namespace tessel {

bool FormulaRef::isInLimits() const
{
    return col >= 1 && col < Sheet::MaxColumnCount && row >= 1 && row < Sheet::MaxRowCount;
}

QString FormulaRef::toString() const
{
    // An out-of-limits reference is written as an error literal, which the lexer reads back as an
    // Error token.
    if (!isInLimits())
        return u"#REF!"_s;
    QString text;
    if (colAbsolute)
        text += u'$';
    text += CellName::columnName(col);
    if (rowAbsolute)
        text += u'$';
    text += QString::number(row);
    return text;
}

} // namespace tessel
