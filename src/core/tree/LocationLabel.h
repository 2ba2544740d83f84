#pragma once

#include <QString>

namespace tessel {

class Workbook;

/**
 * Writes the inspection location (the table's name) into a table document: on every sheet, each
 * cell whose text, without blanks (half- and full-width) and colons (half- and full-width), is a
 * location label gets the name written into the cell right of its merged range, coloured
 * RGB 244, 235, 117 - unless that cell is read-only. Which labels count depends on the project's
 * template type (TemplateTypes). Afterwards sheet 0 is current.
 *
 * Applied whenever a table is focused and after a table is renamed. Each write is an ordinary
 * workbook edit, so writing the name a cell already holds changes nothing.
 */
class LocationLabel
{
public:
    // The number of value cells written.
    static int apply(Workbook &workbook, const QString &name, int templateType);
    // True when the cleaned label text `label` names the location in projects of that type.
    static bool isLabel(const QString &label, int templateType);
    // The text without " ", "　", "：" and ":" (after trimming).
    static QString cleaned(const QString &text);
};

} // namespace tessel
