#pragma once

#include "core/workbook/CellPos.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tessel {

/**
 * Cell names: column letters followed by a row number ("A1", "AA12", "IV65535"). Columns run
 * A..IV (1..256), rows 1..65535. Stateless.
 */
class CellName
{
public:
    // "A" for 1, "Z" for 26, "AA" for 27 ... "IV" for 256; empty outside 1..256.
    static QString columnName(int col);
    // The inverse of columnName, case-insensitive; 0 when not a column name in range.
    static int columnNumber(QStringView letters);
    // The number column letters stand for without the sheet's limit ("XFD" is 16384), for readers
    // that must place or refuse a reference beyond column IV themselves; case-insensitive. 0 for an
    // empty text, anything but ASCII letters, or more than MaxLetters letters.
    static constexpr int MaxLetters = 6;
    static int letterNumber(QStringView letters);
    // "B3" for (2, 3); only the letters for row 0 ("B"); empty when col or row is out of range.
    static QString name(int col, int row);
    // Reads "B3", "b3", "$B$3" (and a name of letters only as row 0). Nothing when the text is
    // not a cell name or lies outside the limits.
    static std::optional<CellPos> parse(const QString &name);
};

} // namespace tessel
