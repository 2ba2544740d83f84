#pragma once

#include <QString>

namespace tessel {

/**
 * Chinese numerals as Excel's [DBNum1], [DBNum2] and [DBNum3] formats show them: 1 the ordinary
 * figures (一百〇五), 2 the capital figures of money (壹佰零伍), 3 full-width digits with the
 * ordinary units (１百０５). Forms use them for dates (二〇二四年五月一日) and sums. Stateless.
 */
class ChineseNumerals
{
public:
    // The [DBNumN] of a format section; 0 when it has none.
    static int style(const QString &code);
    // A whole number read out with its units: 十五, 一百一十, 一万〇一 (style 1); 壹拾伍 (style 2).
    static QString reading(qint64 value, int style);
    // Every ASCII digit replaced by its figure, one for one (years: 二〇二四).
    static QString figures(const QString &text, int style);
    // A formatted number ("-1,234.50"): the whole part read out, the decimals figure by figure,
    // everything else kept.
    static QString number(const QString &text, int style);
};

} // namespace tessel
