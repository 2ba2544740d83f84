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
 * ([$-804], [DBNum1]) and colours are ignored.
 *
 * The same codes are what a number shows wherever it is displayed, printed or exported:
 * displayText() applies a code to a value (sections for positive, negative and zero; percent;
 * thousands separators and scaling commas; fixed and optional decimals; scientific notation;
 * fractions; currency symbols, quoted and escaped literals, [$￥-804] currency tags; dates and
 * times through dateText). Excel rounds the value's 15 significant digits half away from zero,
 * and so does this. Stateless.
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

    // The code of a built-in format as a Chinese-locale Excel shows it ("0.00", "#,##0", "0%",
    // "\"¥\"#,##0.00", dates ...); empty for General (0), text (49) and unknown ids.
    static QString displayCode(int id);
    // The text a number shows under a format code; an empty code, "General" and "@" give the
    // number's own text (Cell::numberText).
    static QString displayText(double value, const QString &code);
    // False for codes that show a number as written (empty, "General", "@"): a cell under them
    // keeps its text exactly, leading zeros included.
    static bool changesNumbers(const QString &code);
};

} // namespace tessel
