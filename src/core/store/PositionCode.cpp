/*
 * Appends the zero-padded order: "001" with 5 gives "001005".
 */
#include "core/store/PositionCode.h"

namespace tessel {

QString PositionCode::child(const QString &parentCode, int order)
{
    return parentCode + QStringLiteral("%1").arg(order, DigitsPerLevel, 10, QLatin1Char('0'));
}

} // namespace tessel
