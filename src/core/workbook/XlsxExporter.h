#pragma once

#include <QString>

namespace tessel {

struct WorkbookData;

/**
 * Writes a workbook, or one of its sheets, as an Office Open XML workbook (.xlsx) through
 * libxlsxwriter: texts, numbers, formulas with their last results, fonts, colours, borders and
 * diagonals, alignment, wrapping, shrink-to-fit, merges, column widths and row heights, cell and
 * floating pictures, sheet labels, margins, paper, orientation and print scale.
 *
 * A text is written as a number only when it is exactly a number's shortest form ("12.5", not
 * "012" or "1.50"), so every text reads back unchanged; date cells stay texts. Sheet labels are
 * made acceptable to Excel (31 characters, no []:*?/\, unique). The file is written beside the
 * target and renamed over it. A ".xls" target is refused: the format is .xlsx only.
 *
 * Bound: merges are written only as far as the cells that hold something reach (SheetExtent),
 * and a sheet with more than WorkbookData::MaxCells cells to write (stored cells plus the cells
 * under its merges) is refused with a clear error. Time and memory then grow with those cells.
 * Stateless.
 */
class XlsxExporter
{
public:
    struct Options
    {
        int sheet = -1; // -1: all sheets
    };

    static bool write(const QString &path, const WorkbookData &data, const Options &options,
                      QString *error = nullptr);
    static bool write(const QString &path, const WorkbookData &data, QString *error = nullptr)
    {
        return write(path, data, Options(), error);
    }

    // The label as Excel accepts it, unique among `taken` (which it is then added to).
    static QString sheetName(const QString &label, QStringList *taken);
};

} // namespace tessel
