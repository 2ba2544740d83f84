/*
 * Turns two tolerance bounds into text values for measured cells. bounds() cuts the tolerances to
 * five decimals, counts their decimals and widens them by the error percent into generation texts.
 * values() then draws from those texts with the RandomInt it is given. Every double passes through
 * the 15-digit writing of shortest() before it is counted or rounded, so decimalsOf(), fixed() and
 * toFiveDecimals() agree on the number a double stands for.
 */
#include "core/evaluation/ValueGenerator.h"

#include <QDateTime>

#include <cmath>
#include <memory>
#include <random>

namespace tessel {

namespace {

// The shortest writing with 15 significant digits, in plain notation when it is short enough.
QString shortest(double value)
{
    return QString::number(value, 'g', 15);
}

double pow10(int exponent)
{
    return std::pow(10.0, exponent);
}

int digitsAfterPoint(const QString &text)
{
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

QString padded(const QString &text, int decimals)
{
    // Only appends and never cuts: "3" with 2 gives "3.00", "1.5" with 3 gives "1.500", and text
    // with more decimals stays as it is.
    if (decimals <= 0)
        return text;
    QString result = text;
    if (!result.contains(u'.'))
        result += u'.';
    while (digitsAfterPoint(result) < decimals)
        result += u'0';
    return result;
}

// Integer part and decimal digits (as a number) of a padded text: "-0.5" gives 0 and 5.
void split(const QString &text, qint64 &integerPart, qint64 &fraction)
{
    const qsizetype point = text.indexOf(u'.');
    integerPart = (point < 0 ? text : text.left(point)).toLongLong();
    fraction = point < 0 ? 0 : text.mid(point + 1).toLongLong();
}

} // namespace

double ValueGenerator::toFiveDecimals(double value)
{
    return fixed(value, 5).toDouble();
}

int ValueGenerator::decimalsOf(double value)
{
    const QString text = shortest(value);
    if (text.contains(u'e')) {
        // 1e-07 and the like: the exponent says how far the digits reach.
        const qsizetype e = text.indexOf(u'e');
        const int exponent = text.mid(e + 1).toInt();
        const int mantissaDecimals = digitsAfterPoint(text.left(e));
        // The mantissa's decimals minus the exponent: "1.5e-07" gives 1 - (-7) = 8, while a
        // positive exponent such as 1e+20 gives 0.
        return std::max(0, mantissaDecimals - exponent);
    }
    return digitsAfterPoint(text);
}

QString ValueGenerator::fixed(double value, int decimals)
{
    // Through the 15-digit writing first, so that 2.4999999999999996 rounds as the 2.5 it stands for.
    const double clean = shortest(value).toDouble();
    const double scaled = std::round(clean * pow10(decimals));
    QString digits = QString::number(std::fabs(scaled), 'f', 0);
    if (decimals > 0) {
        // Left zeros are added until a digit stays before the point: 0.05 at 2 decimals scales to
        // 5, becomes "005" and then "0.05".
        while (digits.size() <= decimals)
            digits.prepend(u'0');
        digits.insert(digits.size() - decimals, u'.');
    }
    // std::round(-0.4) is -0.0, which is not below zero, so -0.004 at 2 decimals is written "0.00"
    // with no sign.
    return scaled < 0 ? u'-' + digits : digits;
}

ValueGenerator::Bounds ValueGenerator::bounds(double upper, double lower, double errRate)
{
    Bounds b;
    b.upper = toFiveDecimals(upper);
    b.lower = toFiveDecimals(lower);
    // Example: upper 2, lower 1 and E 50 give 0 decimals, high fixed(3) = "3" and low fixed(0.5) =
    // "1", the half rounded away from zero.
    b.decimals = std::max(decimalsOf(b.upper), decimalsOf(b.lower));
    b.high = fixed(b.upper * (100 + errRate) / 100, b.decimals);
    b.low = fixed(b.lower * (100 - errRate) / 100, b.decimals);
    return b;
}

QStringList ValueGenerator::values(const QString &high, const QString &low, int n, const RandomInt &random)
{
    QStringList result;
    if (n <= 0)
        return result;
    const double a = high.toDouble();
    const double b = low.toDouble();
    // The smaller text is the low one; with equal numbers the second text is.
    const QString lowText = a < b ? high : low;
    const QString highText = a < b ? low : high;
    const int p = std::max(digitsAfterPoint(high), digitsAfterPoint(low));
    qint64 ih = 0, fh = 0, il = 0, fl = 0;
    if (p >= 1) {
        split(padded(highText, p), ih, fh);
        split(padded(lowText, p), il, fl);
    } else {
        ih = highText.toLongLong();
        il = lowText.toLongLong();
    }

    if (fh != 0 || fl != 0) {
        // Decimal path: steps of 10^-p from the second bound.
        const QString span = shortest((a - b) * pow10(p));
        const qsizetype point = span.indexOf(u'.');
        bool ok = false;
        // Example: high "1.5" and low "0.2" give span "13" and k from 0 to 12, so values run from
        // 0.2 to 1.4 with one decimal. Equal bounds give 0 steps, and every value is then the low
        // one. A span text that does not read as a whole number counts as one step.
        qint64 steps = (point < 0 ? span : span.left(point)).toLongLong(&ok);
        if (!ok)
            steps = 1;
        for (int i = 0; i < n; ++i) {
            qint64 k = 0;
            if (steps > 0)
                k = random(0, steps - 1);
            else if (steps < 0)
                k = random(steps, -1);
            const double v = double(k) / pow10(p) + (a >= b ? b : a);
            result << fixed(v, p);
        }
        return result;
    }

    // Integer path.
    for (int i = 0; i < n; ++i) {
        if (il == ih) {
            result << QString::number(il);
        } else if (p == 0) {
            result << QString::number(random(il, ih));
        } else {
            const qint64 k = random(il, ih - 1);
            QString text = QString::number(k);
            // Only the lowest whole number may get a fraction, and only when it is not negative.
            // "2.0" and "5.0" draw k from 2 to 4, and k = 2 may become "2.7". At p = 2 a drawn 7
            // is written "2.07", and a drawn 0 adds nothing.
            if (k == il && il >= 0) {
                const qint64 f = random(0, qint64(pow10(p)) - 1);
                if (f >= 1)
                    text += u'.' + QString::number(f).rightJustified(p, u'0');
            }
            result << text;
        }
    }
    return result;
}

ValueGenerator::RandomInt ValueGenerator::seeded(quint64 seed)
{
    // Held by shared_ptr, so every copy of the returned function advances one engine instead of
    // each copy replaying its own sequence.
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine](qint64 low, qint64 high) {
        if (high <= low)
            return low;
        return std::uniform_int_distribution<qint64>(low, high)(*engine);
    };
}

ValueGenerator::RandomInt ValueGenerator::fromClock()
{
    return seeded(quint64(QDateTime::currentMSecsSinceEpoch()) ^ quint64(std::random_device{}()));
}

} // namespace tessel
