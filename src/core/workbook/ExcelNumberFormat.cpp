#include "core/workbook/ExcelNumberFormat.h"

#include "core/workbook/ChineseNumerals.h"

#include "core/workbook/Cell.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

bool isBuiltinDate(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// The first section of a code (up to an unquoted ";").
QString firstSection(const QString &code)
{
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] == u'"')
            quoted = !quoted;
        else if (code[i] == u'\\')
            ++i;
        else if (code[i] == u';' && !quoted)
            return code.left(i);
    }
    return code;
}

struct Token
{
    enum Kind { Literal, Year, Month, Minute, Day, Hour, Second, Fraction, AmPm, ElapsedHours } kind;
    int width = 0; // letters in the token (yyyy = 4, mmm = 3, ...)
    QString text;  // Literal text
};

bool isToken(QChar ch)
{
    const QChar c = ch.toLower();
    return c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's';
}

QList<Token> tokenize(const QString &section)
{
    QList<Token> tokens;
    auto literal = [&](const QString &text) {
        if (!tokens.isEmpty() && tokens.last().kind == Token::Literal)
            tokens.last().text += text;
        else
            tokens.append({Token::Literal, 0, text});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == u'"') {
            const qsizetype close = section.indexOf(u'"', i + 1);
            literal(section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1));
            i = close < 0 ? section.size() : close;
        } else if (ch == u'\\') {
            if (i + 1 < section.size())
                literal(section.mid(++i, 1));
        } else if (ch == u'_' || ch == u'*') {
            ++i; // padding to the width of the next character / fill: nothing in a text
            if (ch == u'_')
                literal(u" "_s);
        } else if (ch == u'[') {
            const qsizetype close = section.indexOf(u']', i);
            const QString inside = section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1).toLower();
            if (inside.startsWith(u'h'))
                tokens.append({Token::ElapsedHours, int(inside.size()), {}});
            i = close < 0 ? section.size() : close;
        } else if (section.mid(i, 5).compare(u"AM/PM"_s, Qt::CaseInsensitive) == 0) {
            tokens.append({Token::AmPm, 5, {}});
            i += 4;
        } else if (section.mid(i, 3).compare(u"A/P"_s, Qt::CaseInsensitive) == 0) {
            tokens.append({Token::AmPm, 3, {}});
            i += 2;
        } else if (section.mid(i, 5) == u"上午/下午"_s) {
            tokens.append({Token::AmPm, 5, {}});
            i += 4;
        } else if (isToken(ch)) {
            qsizetype j = i;
            while (j < section.size() && section[j].toLower() == ch.toLower())
                ++j;
            const int width = int(j - i);
            const QChar c = ch.toLower();
            const Token::Kind kind = c == u'y'   ? Token::Year
                                     : c == u'm' ? Token::Month
                                     : c == u'd' ? Token::Day
                                     : c == u'h' ? Token::Hour
                                                 : Token::Second;
            tokens.append({kind, width, {}});
            i = j - 1;
        } else if (ch == u'.' && i + 1 < section.size() && section[i + 1] == u'0' && !tokens.isEmpty() &&
                   tokens.last().kind == Token::Second) {
            qsizetype j = i + 1;
            while (j < section.size() && section[j] == u'0')
                ++j;
            tokens.append({Token::Fraction, int(j - i - 1), {}});
            i = j - 1;
        } else if (ch == u'@' || ch == u'G') {
            // text placeholder or "General": nothing for a date
            if (ch == u'G')
                i += section.mid(i, 6) == u"G/通用格式"_s ? 5 : 6;
        } else {
            literal(QString(ch));
        }
    }
    // "m" after an hour or before a second is a minute.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Month || tokens[i].width > 2)
            continue;
        for (qsizetype j = i - 1; j >= 0; --j) {
            if (tokens[j].kind == Token::Literal)
                continue;
            if (tokens[j].kind == Token::Hour || tokens[j].kind == Token::ElapsedHours)
                tokens[i].kind = Token::Minute;
            break;
        }
        for (qsizetype j = i + 1; j < tokens.size() && tokens[i].kind == Token::Month; ++j) {
            if (tokens[j].kind == Token::Literal)
                continue;
            if (tokens[j].kind == Token::Second)
                tokens[i].kind = Token::Minute;
            break;
        }
    }
    return tokens;
}

QString chineseNumber(int n)
{
    return ChineseNumerals::reading(n, 1);
}

// `figures` is the [DBNumN] of the format: numbers of a date read out in Chinese, years figure by
// figure (二〇二四年五月十一日).
QString render(const QList<Token> &tokens, const QDateTime &moment, double serial, int figures)
{
    const bool twelveHour =
        std::any_of(tokens.begin(), tokens.end(), [](const Token &t) { return t.kind == Token::AmPm; });
    const QDate date = moment.date();
    const QTime time = moment.time();
    auto padded = [figures](int value, int width) {
        if (figures != 0) // a two-figure field keeps its leading nought: 一时〇五分
            return (width >= 2 && value < 10 ? ChineseNumerals::figures(u"0"_s, figures) : QString()) +
                   ChineseNumerals::reading(value, figures);
        return QString::number(value).rightJustified(width, u'0');
    };
    QString out;
    for (const Token &t : tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Year: {
            const QString year = QString::number(t.width <= 2 ? date.year() % 100 : date.year())
                                     .rightJustified(t.width <= 2 ? 2 : 4, u'0');
            out += figures != 0 ? ChineseNumerals::figures(year, figures) : year;
            break;
        }
        case Token::Month:
            if (t.width <= 2)
                out += padded(date.month(), t.width);
            else if (t.width == 5)
                out += chineseNumber(date.month());
            else
                out += chineseNumber(date.month()) + u"月"_s;
            break;
        case Token::Minute:
            out += padded(time.minute(), std::min(t.width, 2));
            break;
        case Token::Day:
            if (t.width <= 2)
                out += padded(date.day(), t.width);
            else
                out += (t.width == 3 ? u"周"_s : u"星期"_s) +
                       (date.dayOfWeek() == 7 ? u"日"_s : chineseNumber(date.dayOfWeek()));
            break;
        case Token::Hour: {
            int hour = time.hour();
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += padded(hour, std::min(t.width, 2));
            break;
        }
        case Token::ElapsedHours:
            out += QString::number(qint64(std::floor(serial * 24 + 1e-9)));
            break;
        case Token::Second:
            out += padded(time.second(), std::min(t.width, 2));
            break;
        case Token::Fraction:
            out += u'.' + padded(time.msec(), 3).left(t.width);
            break;
        case Token::AmPm:
            out +=
                time.hour() < 12 ? (t.width == 3 ? u"A"_s : u"上午"_s) : (t.width == 3 ? u"P"_s : u"下午"_s);
            break;
        }
    }
    return out;
}

} // namespace

QString ExcelNumberFormat::builtinCode(int id)
{
    switch (id) {
    case 14:
        return u"yyyy/m/d"_s;
    case 15:
        return u"d-mmm-yy"_s;
    case 16:
        return u"d-mmm"_s;
    case 17:
        return u"mmm-yy"_s;
    case 18:
        return u"h:mm AM/PM"_s;
    case 19:
        return u"h:mm:ss AM/PM"_s;
    case 20:
        return u"h:mm"_s;
    case 21:
        return u"h:mm:ss"_s;
    case 22:
        return u"yyyy/m/d h:mm"_s;
    case 27:
    case 36:
    case 50:
    case 52:
    case 57:
        return u"yyyy\"年\"m\"月\""_s;
    case 28:
    case 29:
    case 51:
    case 53:
    case 54:
    case 58:
        return u"m\"月\"d\"日\""_s;
    case 30:
        return u"m-d-yy"_s;
    case 31:
        return u"yyyy\"年\"m\"月\"d\"日\""_s;
    case 32:
        return u"h\"时\"mm\"分\""_s;
    case 33:
        return u"h\"时\"mm\"分\"ss\"秒\""_s;
    case 34:
    case 55:
        return u"上午/下午h\"时\"mm\"分\""_s;
    case 35:
    case 56:
        return u"上午/下午h\"时\"mm\"分\"ss\"秒\""_s;
    case 45:
        return u"mm:ss"_s;
    case 46:
        return u"[h]:mm:ss"_s;
    case 47:
        return u"mm:ss.0"_s;
    default:
        return {};
    }
}

bool ExcelNumberFormat::isDateTime(int id, const QString &code)
{
    if (isBuiltinDate(id))
        return true;
    for (const Token &t : tokenize(firstSection(code))) {
        if (t.kind != Token::Literal && t.kind != Token::Fraction && t.kind != Token::AmPm)
            return true;
    }
    return false;
}

std::optional<QDateTime> ExcelNumberFormat::fromSerial(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) // up to 9999-12-31
        return std::nullopt;
    qint64 days = qint64(std::floor(serial));
    qint64 msecs = std::llround((serial - double(days)) * 86400000.0);
    if (msecs >= 86400000) {
        ++days;
        msecs -= 86400000;
    }
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // The 1900 system counts a 29 February 1900 that never was: serials before it are one day
    // later than the formula gives.
    if (!date1904 && days < 61 && days > 0)
        ++days;
    return QDateTime(base.addDays(days), QTime(0, 0).addMSecs(int(msecs)));
}

QString ExcelNumberFormat::dateText(double serial, int id, const QString &code, bool date1904)
{
    const std::optional<QDateTime> moment = fromSerial(serial, date1904);
    if (!moment)
        return {};
    QString effective = code.isEmpty() ? builtinCode(id) : code;
    // The system's long date and long time, here in the Chinese form.
    if (effective.contains(u"[$-F800]"_s, Qt::CaseInsensitive))
        effective = u"yyyy\"年\"m\"月\"d\"日\""_s;
    else if (effective.contains(u"[$-F400]"_s, Qt::CaseInsensitive))
        effective = u"h:mm:ss"_s;
    QList<Token> tokens = tokenize(firstSection(effective));
    if (tokens.isEmpty())
        tokens = tokenize(u"yyyy-mm-dd"_s);
    return render(tokens, *moment, serial, ChineseNumerals::style(firstSection(effective)));
}

QString ExcelNumberFormat::dateText(const QDateTime &moment, int id, const QString &code)
{
    if (!moment.isValid())
        return {};
    const QDate base(1899, 12, 30);
    double serial = double(base.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
    if (moment.date() < QDate(1900, 3, 1))
        serial -= 1; // the 1900 system's phantom 29 February
    return dateText(serial, id, code, false);
}

} // namespace tessel

namespace tessel {

namespace {

// The sections of a code, split at unquoted ";".
QStringList sections(const QString &code)
{
    QStringList out;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] == u'"')
            quoted = !quoted;
        else if (code[i] == u'\\')
            ++i;
        else if (code[i] == u';' && !quoted) {
            out << code.mid(start, i - start);
            start = i + 1;
        }
    }
    out << code.mid(start);
    return out;
}

// A section read for numbers: the literal text around the number, and the number's pattern.
struct NumberPattern
{
    QString prefix;
    QString suffix;
    QString integer;  // placeholders before the decimal point (0 # ?), commas removed
    QString decimals; // placeholders after it
    bool grouping = false;
    int scaleCommas = 0; // commas right after the last placeholder: divide by 1000 each
    int percents = 0;
    bool scientific = false;
    int exponentDigits = 0;
    bool exponentPlus = false;
    bool fraction = false;
    QString numerator; // placeholders of a fraction
    QString denominator;
    bool text = false; // "@": the value as written
    bool general = false;
};

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'?';
}

NumberPattern readPattern(const QString &section)
{
    NumberPattern p;
    bool seenNumber = false;
    bool afterPoint = false;
    bool afterSlash = false;
    QString *literal = &p.prefix;
    QString pendingLiteral; // literal between integer and numerator of a fraction
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype close = section.indexOf(u'"', i + 1);
            *literal += section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1);
            i = close < 0 ? section.size() : close;
        } else if (c == u'\\') {
            if (i + 1 < section.size())
                *literal += section[++i];
        } else if (c == u'_') {
            ++i;
            *literal += u' ';
        } else if (c == u'*') {
            ++i; // fill to the column's width: nothing in a text
        } else if (c == u'[') {
            const qsizetype close = section.indexOf(u']', i);
            const QString inside = section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1);
            // [$￥-804]: a currency symbol with its locale.
            if (inside.startsWith(u'$'))
                *literal += inside.mid(1, inside.indexOf(u'-') < 0 ? -1 : inside.indexOf(u'-') - 1);
            i = close < 0 ? section.size() : close;
        } else if (section.mid(i, 7).compare(u"General"_s, Qt::CaseInsensitive) == 0 ||
                   section.mid(i, 6) == u"G/通用格式"_s) {
            // "G/通用格式" is General as Excel in Chinese writes it.
            p.general = true;
            seenNumber = true;
            literal = &p.suffix;
            i += section[i + 1] == u'/' ? 5 : 6;
        } else if (c == u'@') {
            p.text = true;
        } else if (isPlaceholder(c) || (c == u',' && seenNumber && !afterSlash) ||
                   (c == u'.' && !afterPoint && !afterSlash &&
                    (seenNumber || (i + 1 < section.size() && isPlaceholder(section[i + 1]))))) {
            if (!seenNumber) {
                seenNumber = true;
                literal = &p.suffix;
            }
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                // A comma followed by a placeholder groups thousands; trailing ones scale.
                if (i + 1 < section.size() && isPlaceholder(section[i + 1]) && !afterPoint)
                    p.grouping = true;
                else
                    ++p.scaleCommas;
            } else if (p.scientific) {
                ++p.exponentDigits;
            } else if (afterSlash) {
                p.denominator += c;
            } else if (p.fraction) {
                p.numerator += c;
            } else if (afterPoint) {
                p.decimals += c;
            } else {
                p.integer += c;
            }
            continue;
        } else if ((c == u'E' || c == u'e') && seenNumber && i + 1 < section.size() &&
                   (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            p.scientific = true;
            p.exponentPlus = section[i + 1] == u'+';
            ++i;
        } else if (c == u'/' && seenNumber && !afterPoint && !p.scientific) {
            afterSlash = true;
        } else if (c == u' ' && seenNumber && !p.fraction && !afterPoint && i + 1 < section.size() &&
                   isPlaceholder(section[i + 1]) && section.indexOf(u'/', i) > i) {
            // "# ?/?": the integer part, then the fraction.
            p.fraction = true;
            pendingLiteral += c;
        } else {
            if (c == u'%')
                ++p.percents;
            *literal += c;
        }
    }
    if (afterSlash && !p.fraction) {
        // "?/?" alone: everything is the fraction.
        p.fraction = true;
        p.numerator = p.integer;
        p.integer.clear();
    } else if (!afterSlash) {
        p.fraction = false;
        if (!pendingLiteral.isEmpty() && !p.numerator.isEmpty())
            p.integer += p.numerator;
    }
    return p;
}

// The digits of |value| rounded to `decimals` places, as Excel rounds: the value's 15 significant
// digits, half away from zero. Integer part and decimal part separately.
std::pair<QString, QString> roundedDigits(double value, int decimals)
{
    const QString exact = QString::number(std::fabs(value), 'g', 15);
    const double normalized = exact.toDouble();
    // Decimal arithmetic on the text keeps 0.105 at 0.105 (binary doubles would say 0.10499...).
    QString digits = QString::number(normalized, 'f', std::max(15, decimals + 1));
    const qsizetype point = digits.indexOf(u'.');
    QString integer = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    QString all = integer + fraction.left(decimals).leftJustified(decimals, u'0');
    const QChar next = fraction.size() > decimals ? fraction[decimals] : u'0';
    if (next >= u'5') {
        int i = int(all.size()) - 1;
        while (i >= 0) {
            if (all[i] == u'9') {
                all[i] = u'0';
                --i;
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(u'1');
    }
    integer = all.left(all.size() - decimals);
    fraction = all.right(decimals);
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    return {integer, fraction};
}

QString groupThousands(const QString &digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// The integer digits laid into their placeholders: "0" pads with zeros, "?" with spaces, "#"
// not at all; a zero integer shows nothing unless a "0" asks for it.
QString layInteger(QString digits, const QString &placeholders, bool grouping)
{
    if (digits == u"0"_s)
        digits.clear();
    const int zeros = int(placeholders.count(u'0'));
    const int spaces = int(placeholders.count(u'?'));
    if (digits.size() < zeros)
        digits = digits.rightJustified(zeros, u'0');
    QString out = grouping ? groupThousands(digits) : digits;
    if (digits.size() < zeros + spaces)
        out.prepend(QString(zeros + spaces - digits.size(), u' '));
    return out;
}

// Decimal digits: trailing zeros beyond the "0" placeholders drop ("#"), or become spaces ("?").
QString layDecimals(QString digits, const QString &placeholders)
{
    qsizetype keep = digits.size();
    while (keep > 0 && digits[keep - 1] == u'0' && placeholders[keep - 1] != u'0')
        --keep;
    QString out = digits.left(keep);
    for (qsizetype i = keep; i < placeholders.size(); ++i)
        if (placeholders[i] == u'?')
            out += u' ';
    return out;
}

QString fractionText(double value, const NumberPattern &p)
{
    double whole = 0;
    double rest = std::fabs(value);
    if (!p.integer.isEmpty()) {
        whole = std::floor(rest);
        rest -= whole;
    }
    const int denominatorDigits = std::clamp(int(p.denominator.size()), 1, 4);
    int bestNum = 0;
    int bestDen = 1;
    bool fixedDenominator = !p.denominator.isEmpty() && p.denominator.front().isDigit();
    if (fixedDenominator) {
        bestDen = p.denominator.toInt();
        bestNum = int(std::lround(rest * bestDen));
    } else {
        const int maxDen = int(std::pow(10, denominatorDigits)) - 1;
        double bestError = 2;
        for (int den = 1; den <= maxDen; ++den) {
            const int num = int(std::lround(rest * den));
            const double error = std::fabs(rest - double(num) / den);
            if (error < bestError - 1e-12) {
                bestError = error;
                bestNum = num;
                bestDen = den;
            }
        }
    }
    if (bestNum == bestDen && bestDen > 0 && !p.integer.isEmpty()) {
        whole += 1;
        bestNum = 0;
    }
    QString out;
    if (!p.integer.isEmpty() && (whole != 0 || p.integer.contains(u'0')))
        out = QString::number(qint64(whole));
    if (bestNum != 0) {
        if (!out.isEmpty())
            out += u' ';
        out += QString::number(bestNum) + u'/' + QString::number(bestDen);
    } else if (out.isEmpty()) {
        out = u"0"_s;
    }
    return out;
}

QString numberText(double value, const NumberPattern &p)
{
    if (p.general || (p.integer.isEmpty() && p.decimals.isEmpty() && !p.fraction && !p.scientific))
        return Cell::numberText(std::fabs(value));
    double scaled = std::fabs(value);
    for (int i = 0; i < p.percents; ++i)
        scaled *= 100;
    for (int i = 0; i < p.scaleCommas; ++i)
        scaled /= 1000;
    if (p.fraction)
        return fractionText(scaled, p);
    if (p.scientific) {
        int exponent = scaled == 0 ? 0 : int(std::floor(std::log10(scaled)));
        // "##0.0E+0": the exponent is a multiple of the integer placeholders' count.
        const int step = p.integer.size() > 1 && p.integer.contains(u'#') ? int(p.integer.size()) : 1;
        exponent = int(std::floor(double(exponent) / step)) * step;
        double mantissa = scaled / std::pow(10.0, exponent);
        auto [integer, decimals] = roundedDigits(mantissa, int(p.decimals.size()));
        if (integer.size() > (step > 1 ? step : 1) && scaled != 0) {
            exponent += step;
            mantissa = scaled / std::pow(10.0, exponent);
            std::tie(integer, decimals) = roundedDigits(mantissa, int(p.decimals.size()));
        }
        QString out = layInteger(integer, p.integer, false);
        if (out.isEmpty())
            out = u"0"_s;
        const QString shownDecimals = layDecimals(decimals, p.decimals);
        if (!p.decimals.isEmpty())
            out += u'.' + shownDecimals;
        out += u'E';
        out += exponent < 0 ? u"-"_s : (p.exponentPlus ? u"+"_s : QString());
        out += QString::number(std::abs(exponent)).rightJustified(std::max(p.exponentDigits, 1), u'0');
        return out;
    }
    const auto [integer, decimals] = roundedDigits(scaled, int(p.decimals.size()));
    QString out = layInteger(integer, p.integer, p.grouping);
    if (!p.decimals.isEmpty()) {
        const QString shown = layDecimals(decimals, p.decimals);
        out += u'.' + shown;
    }
    return out;
}

bool roundsToZero(double value, const NumberPattern &p)
{
    double scaled = std::fabs(value);
    for (int i = 0; i < p.percents; ++i)
        scaled *= 100;
    for (int i = 0; i < p.scaleCommas; ++i)
        scaled /= 1000;
    if (p.fraction || p.scientific || p.general)
        return scaled == 0;
    const auto [integer, decimals] = roundedDigits(scaled, int(p.decimals.size()));
    return integer == u"0"_s && !decimals.contains(QRegularExpression(u"[1-9]"_s));
}

} // namespace

QString ExcelNumberFormat::displayCode(int id)
{
    switch (id) {
    case 1:
        return u"0"_s;
    case 2:
        return u"0.00"_s;
    case 3:
        return u"#,##0"_s;
    case 4:
        return u"#,##0.00"_s;
    case 5:
        return u"\"¥\"#,##0;\"¥\"-#,##0"_s;
    case 6:
        return u"\"¥\"#,##0;[Red]\"¥\"-#,##0"_s;
    case 7:
        return u"\"¥\"#,##0.00;\"¥\"-#,##0.00"_s;
    case 8:
        return u"\"¥\"#,##0.00;[Red]\"¥\"-#,##0.00"_s;
    case 9:
        return u"0%"_s;
    case 10:
        return u"0.00%"_s;
    case 11:
        return u"0.00E+00"_s;
    case 12:
        return u"# ?/?"_s;
    case 13:
        return u"# ??/??"_s;
    case 37:
        return u"#,##0 ;(#,##0)"_s;
    case 38:
        return u"#,##0 ;[Red](#,##0)"_s;
    case 39:
        return u"#,##0.00;(#,##0.00)"_s;
    case 40:
        return u"#,##0.00;[Red](#,##0.00)"_s;
    case 41:
        return u"_ * #,##0_ ;_ * -#,##0_ ;_ * \"-\"_ ;_ @_ "_s;
    case 42:
        return u"_ \"¥\"* #,##0_ ;_ \"¥\"* -#,##0_ ;_ \"¥\"* \"-\"_ ;_ @_ "_s;
    case 43:
        return u"_ * #,##0.00_ ;_ * -#,##0.00_ ;_ * \"-\"??_ ;_ @_ "_s;
    case 44:
        return u"_ \"¥\"* #,##0.00_ ;_ \"¥\"* -#,##0.00_ ;_ \"¥\"* \"-\"??_ ;_ @_ "_s;
    case 48:
        return u"##0.0E+0"_s;
    default:
        return builtinCode(id);
    }
}

bool ExcelNumberFormat::changesNumbers(const QString &code)
{
    const QString trimmed = code.trimmed();
    return !trimmed.isEmpty() && trimmed.compare(u"General"_s, Qt::CaseInsensitive) != 0 &&
           trimmed != u"G/通用格式"_s && trimmed != u"@"_s;
}

QString ExcelNumberFormat::displayText(double value, const QString &code)
{
    if (!std::isfinite(value))
        return Cell::numberText(value);
    if (!changesNumbers(code))
        return Cell::numberText(value);
    const QStringList parts = sections(code);
    if (isDateTime(0, parts.first())) {
        const QString date = dateText(value, 0, code);
        return date.isEmpty() ? Cell::numberText(value) : date;
    }
    // Sections: positive;negative;zero;text. A negative value under a single section gets a "-".
    QString section = parts.first();
    bool minus = false;
    if (value < 0) {
        if (parts.size() >= 2 && !parts[1].isEmpty())
            section = parts[1];
        else
            minus = true;
    } else if (value == 0 && parts.size() >= 3) {
        section = parts[2];
    }
    const NumberPattern pattern = readPattern(section);
    if (pattern.text)
        return Cell::numberText(value);
    // A negative value that rounds to zero shows no sign.
    if (minus && roundsToZero(value, pattern))
        minus = false;
    const bool hasNumber = pattern.general || !pattern.integer.isEmpty() || !pattern.decimals.isEmpty() ||
                           pattern.fraction || pattern.scientific;
    QString number = hasNumber ? numberText(value, pattern) : QString();
    if (const int figures = ChineseNumerals::style(section))
        number = ChineseNumerals::number(number, figures);
    return (minus ? u"-"_s : QString()) + pattern.prefix + number + pattern.suffix;
}

} // namespace tessel
