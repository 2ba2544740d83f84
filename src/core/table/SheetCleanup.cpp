/*
 * Bulk cell edits for one sheet or a whole workbook, each recorded as a single undo step. The
 * per-sheet clears go through editStored(), which finds matching stored cells and edits only the
 * range around them. trimBlankLines() deletes the rows and columns past the last read-only cell,
 * clearCellImages() drops cell images across all sheets, and fillRange() writes one text over a
 * range.
 */
#include "core/table/SheetCleanup.h"

#include "core/table/CellNote.h"
#include "core/workbook/Workbook.h"

#include <QSet>

#include <optional>

namespace tessel {

namespace {

// Applies fn to the cells that match, as one undo step. Only stored cells can match, so the edit
// covers the range around them rather than the whole (possibly huge) sheet.
bool editStored(Workbook &workbook, int sheet, const QString &undoText,
                const std::function<bool(const Cell &)> &match, const std::function<void(Cell &)> &fn)
{
    // An invalid sheet gives false; a valid sheet with no matching cell gives true and records no
    // undo step.
    if (!workbook.isValidSheet(sheet))
        return false;
    std::optional<CellRange> bounds;
    for (const CellPos &pos : workbook.sheet(sheet).usedCells()) {
        // Example: matches at column 2 row 3 and at column 5 row 1 give a range of columns 2 to 5
        // and rows 1 to 3.
        if (match(workbook.cell(sheet, pos.col, pos.row)))
            bounds = bounds ? bounds->united(CellRange(pos)) : CellRange(pos);
    }
    if (!bounds)
        return true;
    return workbook.editCells(sheet, *bounds, undoText, [&](Cell &c) {
        // The range can also hold cells that did not match, so the test is repeated and only
        // matching cells are changed.
        if (match(c))
            fn(c);
    });
}

} // namespace

bool SheetCleanup::clearBackColours(Workbook &workbook, int sheet)
{
    return editStored(
        workbook, sheet, QStringLiteral("清除单元格底色"),
        [](const Cell &c) {
            // A free note without a background colour also matches, because the note is cleared as
            // well.
            return CellNote::isFree(c.note) && (c.format.backColor != -1 || !c.note.isEmpty());
        },
        [](Cell &c) {
            c.format.backColor = -1;
            c.note.clear();
        });
}

bool SheetCleanup::clearTexts(Workbook &workbook, int sheet)
{
    return editStored(
        workbook, sheet, QStringLiteral("清除文字"),
        [](const Cell &c) {
            // Read-only cells keep their text; a cell that holds only a formula is cleared too.
            return CellNote::isFree(c.note) && !c.isReadOnly() && (!c.text.isEmpty() || c.hasFormula());
        },
        [](Cell &c) {
            c.text.clear();
            c.formula.clear();
        });
}

bool SheetCleanup::clearTips(Workbook &workbook, int sheet)
{
    return editStored(
        workbook, sheet, QStringLiteral("清除注释"), [](const Cell &c) { return !c.tip.isEmpty(); },
        [](Cell &c) { c.tip.clear(); });
}

bool SheetCleanup::trimBlankLines(Workbook &workbook, int sheet)
{
    if (!workbook.isValidSheet(sheet))
        return false;
    // Only read-only cells set the bounds; a cell with text that is not read-only does not keep
    // its row or column.
    int lastRow = 0;
    int lastCol = 0;
    for (const CellPos &pos : workbook.sheet(sheet).usedCells()) {
        if (workbook.cell(sheet, pos.col, pos.row).isReadOnly()) {
            lastRow = std::max(lastRow, pos.row);
            lastCol = std::max(lastCol, pos.col);
        }
    }
    // Rows count from 1, so 0 means there is no read-only cell and nothing is trimmed.
    if (lastRow == 0)
        return false;
    // Example: a rowCount of 20 and a lastRow of 10 give 9 rows deleted, starting at row 11.
    const int rowsBelow = workbook.rowCount(sheet) - 1 - lastRow;
    const int colsRight = workbook.colCount(sheet) - 1 - lastCol;
    if (rowsBelow <= 0 && colsRight <= 0)
        return false;
    // Both deletions share one macro, so a single undo restores the rows and the columns.
    workbook.undoStack()->beginMacro(QStringLiteral("清除空白行"));
    if (rowsBelow > 0)
        workbook.deleteRows(sheet, lastRow + 1, rowsBelow);
    if (colsRight > 0)
        workbook.deleteColumns(sheet, lastCol + 1, colsRight);
    workbook.undoStack()->endMacro();
    return true;
}

int SheetCleanup::clearCellImages(Workbook &workbook)
{
    // Gathered over every sheet first, so an image that floats on a later sheet is not deleted
    // from the image list.
    QSet<int> floating;
    for (int sheet = 0; sheet < workbook.sheetCount(); ++sheet)
        for (const FloatingImage &image : workbook.sheet(sheet).floatingImages())
            floating.insert(image.imageIndex);
    int cleared = 0;
    QSet<int> deleted;
    workbook.undoStack()->beginMacro(QStringLiteral("批量清除图片"));
    for (int sheet = 0; sheet < workbook.sheetCount(); ++sheet) {
        for (const CellPos &pos : workbook.sheet(sheet).usedCells()) {
            const int index = workbook.cell(sheet, pos.col, pos.row).image.index;
            if (index < 0)
                continue;
            // Each index is deleted only once, even when several cells share it; the cell's
            // reference is cleared and counted either way.
            if (!floating.contains(index) && !deleted.contains(index)) {
                workbook.deleteImage(index);
                deleted.insert(index);
            }
            workbook.clearCellImage(sheet, pos.col, pos.row);
            ++cleared;
        }
    }
    workbook.undoStack()->endMacro();
    return cleared;
}

bool SheetCleanup::fillRange(Workbook &workbook, int sheet, const CellRange &range, const QString &text)
{
    // Every cell of the range gets the text and loses its formula, as one undo step; the range is
    // not checked here.
    return workbook.editCells(sheet, range, QStringLiteral("施工规范"), [&text](Cell &c) {
        c.text = text;
        c.formula.clear();
    });
}

} // namespace tessel
