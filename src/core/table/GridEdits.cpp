/*
 * Turns the values from the grid dialogs into Workbook calls: insertion points, pixel sizes
 * clamped to the sheet's limits, and row and column counts that include the header line. Sizes in
 * millimetres are converted at 96 pixels per inch and rounded to whole pixels.
 */
#include "core/table/GridEdits.h"

#include "core/workbook/Workbook.h"

#include <algorithm>
#include <cmath>

namespace tessel {

int GridEdits::millimetresToPixels(double mm)
{
    // Example: 10 mm → 10 × 96 / 25.4 = 37.8 → 38 pixels.
    return int(std::lround(mm * 96.0 / 25.4));
}

bool GridEdits::insertRows(Workbook &workbook, int sheet, int currentRow, int count, Place place)
{
    // A count of zero or less inserts nothing and reports failure.
    if (count < 1)
        return false;
    // AfterLast inserts at rowCount, past the last row. At the current row, max(1, …) keeps the
    // insertion below row 0.
    const int at = place == Place::AfterLast ? workbook.rowCount(sheet) : std::max(1, currentRow);
    return workbook.insertRows(sheet, at, count);
}

bool GridEdits::insertColumns(Workbook &workbook, int sheet, int currentCol, int count, Place place)
{
    if (count < 1)
        return false;
    const int at = place == Place::AfterLast ? workbook.colCount(sheet) : std::max(1, currentCol);
    return workbook.insertColumns(sheet, at, count);
}

bool GridEdits::setRowHeights(Workbook &workbook, int sheet, int first, int last, double value, Unit unit)
{
    // Pixel values are rounded too, and both units are clamped to 0..Sheet::MaxSize before they
    // are applied.
    const int pixels = unit == Unit::Millimetres ? millimetresToPixels(value) : int(std::lround(value));
    return workbook.setRowHeight(sheet, first, last, std::clamp(pixels, 0, Sheet::MaxSize));
}

bool GridEdits::setColumnWidths(Workbook &workbook, int sheet, int first, int last, double value, Unit unit)
{
    const int pixels = unit == Unit::Millimetres ? millimetresToPixels(value) : int(std::lround(value));
    return workbook.setColumnWidth(sheet, first, last, std::clamp(pixels, 0, Sheet::MaxSize));
}

bool GridEdits::setSheetSize(Workbook &workbook, int sheet, int rows, int cols)
{
    // The limit is MaxRowCount − 1 so that adding the header line still fits. For example, 20 rows
    // become a row count of 21.
    rows = std::clamp(rows, 1, Sheet::MaxRowCount - 1);
    cols = std::clamp(cols, 1, Sheet::MaxColumnCount - 1);
    workbook.undoStack()->beginMacro(QStringLiteral("设置表页尺寸"));
    // The column count is only set when the row count succeeded. The macro is closed either way.
    const bool ok = workbook.setRowCount(sheet, rows + 1) && workbook.setColCount(sheet, cols + 1);
    workbook.undoStack()->endMacro();
    return ok;
}

} // namespace tessel
