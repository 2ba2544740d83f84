#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * One run of number cells of a template or table (a row of `zl_CellBhSet`): `cells` cells side by
 * side from (startCol, row) on `sheet`, one digit each, each digit written `width` characters wide.
 * Sheets count from 0, rows and columns from 1, as everywhere in the workbook.
 */
struct NumberingRun
{
    int order = 0; // position in the numbering dialog, from 1
    int sheet = 0;
    int row = 0;
    int startCol = 0;
    int cells = 0;
    int width = 0;

    // A run from the dialog's texts (sheet, row, first column, cells, width): a text that is no
    // whole number reads as 0, the width as 1.
    static NumberingRun fromTexts(const QStringList &texts);

    bool operator==(const NumberingRun &) const = default;
};

} // namespace tessel
