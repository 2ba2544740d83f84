/*
 * Builds one day's weather address from the service's format text. The GBK percent-encoded city
 * and the day number are written in by a hand-made scanner, never by a printf-like call.
 * encodeCity feeds expand, and the finished address must pass BoundedGet::isFetchable before it is
 * handed out.
 */
#include "core/records/WeatherUrl.h"

#include "core/shell/BoundedGet.h"

#include <QStringEncoder>

namespace tessel {

QByteArray WeatherUrl::encodeCity(const QString &city)
{
    // The city is turned into GBK bytes first; each byte is then encoded on its own, so one
    // Chinese character becomes two "%XX" groups.
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(city);
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Only ASCII letters, digits and "-._~" stay literal; a blank becomes "%20" and "#"
        // becomes "%23".
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                           b == '-' || b == '.' || b == '_' || b == '~';
        if (plain) {
            out += char(b);
        } else {
            out += '%';
            // High nibble, then low nibble, in upper-case hex: byte 0xB1 gives "%B1".
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    return out;
}

bool WeatherUrl::expand(const QString &format, const QString &city, int day, QUrl *url, QString *error)
{
    // Both arguments are made into text once. Reading the city as Latin-1 is exact because
    // encodeCity only gives ASCII.
    const QString arguments[2] = {QString::fromLatin1(encodeCity(city)), QString::number(day)};
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QString text;
    // next is the implicit argument index, so "%s…%d" takes the city and then the day.
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%') {
            text += c;
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == u'%') {
            // A literal percent sign, written as a URL must carry it.
            text += QStringLiteral("%25");
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        int index = next;
        qsizetype digits = j;
        while (digits < format.size() && format.at(digits).isDigit())
            ++digits;
        // Digits only count as an index when a colon follows. "%1:d" sets index 1 and moves j past
        // the colon, but "%12d" keeps the implicit index and then fails on type "1".
        if (digits > j && digits < format.size() && format.at(digits) == u':') {
            index = format.mid(j, digits - j).toInt();
            j = digits + 1;
        }
        if (j >= format.size())
            return fail(QStringLiteral("format text ends inside an argument"));
        const QChar type = format.at(j).toLower();
        // An index of 2 or more is refused, whether written ("%2:s") or implicit (a third
        // conversion after "%s%d").
        if (index < 0 || index > 1)
            return fail(QStringLiteral("format text asks for argument %1").arg(index));
        if (type == u's') {
            text += arguments[index];
        } else if (type == u'd' || type == u'u') {
            // A numeric conversion may only take the day, so "%0:d" or a leading "%d" is refused.
            if (index != 1)
                return fail(QStringLiteral("format text asks for the city as a number"));
            text += arguments[1];
        } else {
            // The message quotes the argument from its "%" through the character taken as its
            // type.
            return fail(QStringLiteral("format text has an argument it does not understand: %1")
                            .arg(format.mid(i, j - i + 1)));
        }
        // An explicit index restarts the implicit count: after "%1:d", next is 2, so a following
        // "%s" fails.
        next = index + 1;
        i = j;
    }
    // Surrounding blanks are trimmed before tolerant parsing; the failure message shows the
    // untrimmed text.
    const QUrl result(text.trimmed(), QUrl::TolerantMode);
    if (!BoundedGet::isFetchable(result))
        return fail(QStringLiteral("not an http address: %1").arg(text));
    *url = result;
    return true;
}

} // namespace tessel
