#pragma once

namespace tessel {

class Workbook;

/**
 * Grid edits the input dialogs ask for, applied to a workbook as one undo step each: inserting
 * rows or columns at the current line or after the last one, sizes in millimetres or pixels,
 * and the sheet size without the header line.
 */
class GridEdits
{
public:
    enum class Place { AtCurrent = 0, AfterLast = 1 };
    enum class Unit { Millimetres = 0, Pixels = 1 };

    static bool insertRows(Workbook &workbook, int sheet, int currentRow, int count, Place place);
    static bool insertColumns(Workbook &workbook, int sheet, int currentCol, int count, Place place);
    // Applies a height (width) in the unit to rows (columns) first..last.
    static bool setRowHeights(Workbook &workbook, int sheet, int first, int last, double value, Unit unit);
    static bool setColumnWidths(Workbook &workbook, int sheet, int first, int last, double value, Unit unit);
    // Rows and columns without the header line; values below 1 become 1.
    static bool setSheetSize(Workbook &workbook, int sheet, int rows, int cols);

    // Screen pixels are 1/96 inch.
    static double pixelsToMillimetres(int pixels) { return pixels * 25.4 / 96.0; }
    static int millimetresToPixels(double mm);
};

} // namespace tessel
