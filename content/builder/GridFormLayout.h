#pragma once

#include "FormSheet.h"

#include <QJsonObject>
#include <QString>

#include <memory>

namespace tessel {

/**
 * Lays out a free-form sheet (acceptance records, report forms, the concrete evaluation, the
 * diary and weather sheets) from a readable grid description: column widths, row heights and a
 * list of cell entries applied in order. An entry names a cell or range ("A1", "A1:H1") and any
 * of: text (merges the range), size, bold, align ("center", "left", "right", "top", "topLeft"),
 * wrap, font, grid / box (lines), bind (project-information item), date, bh (number cells),
 * note, readOnly, check (tick box), back ("#rrggbb"), choices (a drop-down of values) and fill
 * (the tip of a default text the user overwrites). Every other cell with a text is a label and
 * comes out read-only.
 */
class GridFormLayout
{
public:
    // The laid-out sheet, or null with a reason when an address or the grid is malformed.
    static std::unique_ptr<FormSheet> build(const QJsonObject &form, QString *error);
    // "A1" or "A1:H3" into a range; false for anything else.
    static bool parseRange(const QString &text, CellRange *range);
};

} // namespace tessel
