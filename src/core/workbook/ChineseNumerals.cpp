/*
 * Writes digit text as Chinese numerals for the [DBNumN] formats. style picks the digit set: 2
 * capital, 3 full-width, anything else ordinary. reading spells out a whole number with units in
 * four-digit groups. figures swaps digits one for one. number reads out the first run of digits
 * and passes the rest through figures.
 */
#include "core/workbook/ChineseNumerals.h"

#include <QRegularExpression>

namespace tessel {

namespace {

QString digitsOf(int style)
{
    switch (style) {
    case 2:
        return QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    case 3:
        return QStringLiteral("０１２３４５６７８９");
    default:
        return QStringLiteral("〇一二三四五六七八九");
    }
}

QString smallUnit(int position, int style)
{
    // The leading space makes mid(position, 1) pick the unit for positions 1 to 3.
    static const QString ordinary = QStringLiteral(" 十百千");
    static const QString capital = QStringLiteral(" 拾佰仟");
    return position == 0 ? QString() : (style == 2 ? capital : ordinary).mid(position, 1);
}

QString bigUnit(int group)
{
    // value() returns an empty string for a group past the list.
    static const QStringList units = {QString(), QStringLiteral("万"), QStringLiteral("亿"),
                                      QStringLiteral("万亿")};
    return units.value(group);
}

} // namespace

int ChineseNumerals::style(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("\\[dbnum([123])\\]"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(code);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString ChineseNumerals::reading(qint64 value, int style)
{
    const QString digits = digitsOf(style);
    if (value < 0)
        return QStringLiteral("-") + reading(-value, style);
    const QString text = QString::number(value);
    // Zero, and anything longer than 16 digits, is written figure by figure.
    if (value == 0 || text.size() > 16)
        return figures(text, style);
    QString out;
    bool zeroPending = false;
    bool groupHasDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int position = int(text.size() - 1 - i); // 0 = ones
        const int digit = text[i].digitValue();
        if (digit == 0) {
            // Zeros only set a flag, so a run of zeros becomes a single zero figure before the
            // next nonzero digit. Trailing zeros write nothing: 105 gives 一百〇五.
            zeroPending = !out.isEmpty();
        } else {
            if (zeroPending)
                out += digits[0];
            zeroPending = false;
            // 十五, not 一十五, at the head of the number; the capital figures always say 壹拾.
            const bool bareTen = style != 2 && out.isEmpty() && position % 4 == 1 && digit == 1;
            if (!bareTen)
                out += digits[digit];
            out += smallUnit(position % 4, style);
            groupHasDigit = true;
        }
        // A group's big unit is added only if the group had a nonzero digit. For example, 10001
        // gives 一万〇一, and 100000000 gives 一亿 with no 万.
        if (position % 4 == 0 && position > 0) {
            if (groupHasDigit)
                out += bigUnit(position / 4);
            groupHasDigit = false;
        }
    }
    return out;
}

QString ChineseNumerals::figures(const QString &text, int style)
{
    const QString digits = digitsOf(style);
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += (c >= u'0' && c <= u'9') ? digits[c.unicode() - u'0'] : c;
    return out;
}

QString ChineseNumerals::number(const QString &text, int style)
{
    // Commas are allowed inside the run, so "1,234" is read as one number.
    static const QRegularExpression whole(QStringLiteral("[0-9][0-9,]*"));
    const QRegularExpressionMatch match = whole.match(text);
    if (!match.hasMatch())
        return text;
    bool ok = false;
    // When the value overflows, the captured run is written figure by figure with its commas kept.
    // For example, "-1,234.50" keeps "-", reads 1234 and writes ".50" as figures.
    const qint64 value = QString(match.captured()).remove(u',').toLongLong(&ok);
    const QString head = text.left(match.capturedStart());
    const QString tail = text.mid(match.capturedEnd());
    return head + (ok ? reading(value, style) : figures(match.captured(), style)) + figures(tail, style);
}

} // namespace tessel
