#pragma once

#include "core/workbook/CellRange.h"

#include <QString>

namespace tessel {

class Workbook;
struct Cell;

/**
 * The table editor's clean-up commands on one sheet ("清除单元格底色", "清除文字", "清除空白行",
 * "清除注释"), the batch removal of cell pictures ("批量清除图片") and the batch input into a
 * selection ("施工规范"). Each is one undo step of the workbook.
 *
 * Cells whose note is empty or contains "}]" are free cells: bindings and markers keep their
 * colours and texts.
 */
class SheetCleanup
{
public:
    // Free cells lose their back colour and their note.
    static bool clearBackColours(Workbook &workbook, int sheet);
    // Free cells that are not read-only lose their text and formula.
    static bool clearTexts(Workbook &workbook, int sheet);
    // Every cell with a tip loses it.
    static bool clearTips(Workbook &workbook, int sheet);
    // Deletes the rows below the last row, and the columns right of the last column, that hold a
    // read-only cell. A sheet without read-only cells is left as it is (it has no fixed part to
    // measure by). Returns whether anything was deleted.
    static bool trimBlankLines(Workbook &workbook, int sheet);
    // On every sheet, every cell picture is removed and its picture deleted from the image list;
    // floating pictures stay, and so does a picture a floating one still shows. Returns the
    // number of cells cleared.
    static int clearCellImages(Workbook &workbook);
    // Writes the text into every cell of the range.
    static bool fillRange(Workbook &workbook, int sheet, const CellRange &range, const QString &text);
};

} // namespace tessel
