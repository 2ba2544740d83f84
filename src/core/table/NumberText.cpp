/*
 * Formats long double values for display and rounds them to two decimals. These are plain helpers
 * with no shared state.
 */
#include "core/table/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tessel {

QString NumberText::shortest(long double value)
{
    // Negative zero compares equal to 0 and is also shown as "0".
    if (value == 0)
        return QStringLiteral("0");
    char text[64];
    // The first precision that reads back equal is used. For example, 0.1L already reads back at
    // precision 1 and gives "0.1".
    for (int precision = 1; precision <= 15; ++precision) {
        std::snprintf(text, sizeof text, "%.*Lg", precision, value);
        if (std::strtold(text, nullptr) == value)
            return QString::fromLatin1(text);
    }
    // Extended values rarely read back exactly from 15 digits; 15 digits is the display limit.
    std::snprintf(text, sizeof text, "%.15Lg", value);
    return QString::fromLatin1(text);
}

QString NumberText::fixed(long double value, int decimals)
{
    char text[80];
    std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
    QString result = QString::fromLatin1(text);
    // The test checks that every character after the '-' is a '0' or the '.'. For example, with
    // "-0.00" the count is 3 zeros + 1 dot = 4 = size − 1, so the sign is dropped.
    if (result.startsWith(u'-') && result.mid(1).count(u'0') + result.count(u'.') == result.size() - 1)
        result.remove(0, 1);  // no "-0.00"
    return result;
}

long double NumberText::roundHalfUp2(long double value)
{
    // The 1e-10 nudge lets values stored just below a half still round up. For example, 2.345 →
    // 234.5 + 0.5 → trunc 235 → 2.35.
    const double magnitude = double(std::fabs(value)) + 1e-10;
    const double scaled = magnitude * 100 + 0.5;
    // Values too large for the scaled form are returned without rounding, keeping their sign.
    if (!std::isfinite(scaled) || scaled >= 9.2e18)
        return value < 0 ? -magnitude : magnitude;
    const double rounded = std::trunc(scaled) / 100;
    return value < 0 ? -rounded : rounded;
}

} // namespace tessel
