#include "core/workbook/ExcelNumberFormat.h"

#include <QList>

#include <cmath>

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
                i += 6;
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
    static const QString digits = u"〇一二三四五六七八九十"_s;
    if (n <= 10)
        return digits.mid(n, 1);
    return u"十"_s + digits.mid(n - 10, 1); // 11, 12 (months)
}

QString render(const QList<Token> &tokens, const QDateTime &moment, double serial)
{
    const bool twelveHour =
        std::any_of(tokens.begin(), tokens.end(), [](const Token &t) { return t.kind == Token::AmPm; });
    const QDate date = moment.date();
    const QTime time = moment.time();
    auto padded = [](int value, int width) { return QString::number(value).rightJustified(width, u'0'); };
    QString out;
    for (const Token &t : tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Year:
            out += t.width <= 2 ? padded(date.year() % 100, 2) : padded(date.year(), 4);
            break;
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
    return render(tokens, *moment, serial);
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
