#pragma once

#include "core/workbook/formula/FormulaToken.h"

#include <QList>
#include <QString>

namespace tessel {

/**
 * Splits formula text into tokens. A leading "=" is skipped. Cell references are 1-3 column
 * letters and a row number, each optionally marked absolute with "$"; "A1:B5" is one Range token.
 * Stateless.
 */
class FormulaLexer
{
public:
    static QList<FormulaToken> tokenize(const QString &formula);

    // The error texts formulas produce and accept as literals.
    static const QStringList &errorTexts();
};

} // namespace tessel
