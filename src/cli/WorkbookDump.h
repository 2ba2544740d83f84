#pragma once

#include <QJsonObject>
#include <QString>

namespace tessel {
class Workbook;
}

namespace tessel::cli {

/**
 * The dump verb's view of a workbook: per sheet its label, size, merges and floating images, and
 * every stored cell with its name, text, note and the attributes that differ from an empty
 * cell. Colours are written as #rrggbb, fonts by name. The text form is the JSON form flattened
 * to one line per cell, so both always show the same facts.
 */
class WorkbookDump
{
public:
    // With onlySheet >= 0, that sheet alone.
    static QJsonObject toJson(const Workbook &workbook, int onlySheet = -1);
    static QString toText(const Workbook &workbook, int onlySheet = -1);
};

} // namespace tessel::cli
