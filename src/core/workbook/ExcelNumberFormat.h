#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tessel {

/**
 * What an Excel number format means for import: whether a number under it is a date or a time,
 * and the text such a cell shows. The model keeps dates as the text they show
 * (CellFormat::DateFormat), so a date serial is written out by its format code: years, months
 * (numbers or Chinese names), days, weekdays, 12- or 24-hour times, seconds and their fractions,
 * elapsed hours, AM/PM as 上午/下午, quoted and escaped literals. Built-in formats use the
 * Chinese-locale codes ("yyyy/m/d", "yyyy"年"m"月"d"日" ...). Locale and numeral-system tags
 * ([$-804], [DBNum1]) and colours are ignored. Numbers that are not dates keep their value; their
 * display formats are not applied. Stateless.
 */
class ExcelNumberFormat
{
public:
    // True for the built-in date and time formats (14-22, 27-36, 45-47, 50-58) and for codes
    // that show a year, month, day, hour, minute or second outside quotes and brackets.
    static bool isDateTime(int id, const QString &code);
    // The code of a built-in date or time format; empty for other ids.
    static QString builtinCode(int id);
    // The moment of a serial number in the 1900 (or 1904) date system; nothing when out of range.
    static std::optional<QDateTime> fromSerial(double serial, bool date1904 = false);
    // The text a date or time serial shows under a format code (the built-in code of id when
    // code is empty); empty when the serial is out of range.
    static QString dateText(double serial, int id, const QString &code, bool date1904 = false);
    // The same for a moment already known (readers that convert serials themselves).
    static QString dateText(const QDateTime &moment, int id, const QString &code);
};

} // namespace tessel
