/*
 * Reads the numbers from keys Num1 through Num<count> of section PhoneList and joins them for
 * display; a missing count reads as 0 and gives an empty list.
 */
#include "core/services/ServiceHotline.h"

#include "core/shell/IniFile.h"

namespace tessel {

QStringList ServiceHotline::numbers(const QString &paramSetPath)
{
    const IniFile ini(paramSetPath);
    const QString section = QStringLiteral("PhoneList");
    const int count = ini.readInt(section, QStringLiteral("count"), 0);
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result << ini.readString(section, QStringLiteral("Num") + QString::number(i));
    return result;
}

QString ServiceHotline::text(const QStringList &numbers)
{
    QString line;
    for (const QString &number : numbers)
        line += number + QLatin1Char(' ');
    return line;
}

} // namespace tessel
