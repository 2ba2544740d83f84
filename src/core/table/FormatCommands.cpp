/*
 * Applies the ribbon's formatting commands to a rectangular range of one sheet, each as a single
 * undo step. Per-cell changes go through Workbook::editCells with a lambda that rewrites each
 * Cell. Whole-range settings go to dedicated Workbook setters such as setBorder, setFontStyle,
 * setInputKind and setWrap. Commands that make several workbook calls wrap them either in an
 * undo-stack macro or in an UndoGroup held for the function's scope. Clearing borders also clears
 * the matching side of the neighbouring cells, because a shared line may be stored on either cell.
 */
#include "core/table/FormatCommands.h"

#include "core/workbook/UndoGroup.h"
#include "core/workbook/Workbook.h"

namespace tessel {

namespace {

// The line every draw command uses: style DrawLineStyle, with -1 as its second field.
const CellBorder DrawnLine{FormatCommands::DrawLineStyle, -1};

// Clears one side of every cell of the range and, where the line is shared, the facing side of
// the cell beyond it.
void clearEdge(Workbook &workbook, int sheet, const CellRange &range, BorderSide side)
{
    workbook.setBorder(sheet, range, side, CellBorder());
    const int cols = workbook.colCount(sheet);
    const int rows = workbook.rowCount(sheet);
    switch (side) {
    case BorderSide::Left:
        if (range.col1 > 1)
            workbook.setBorder(sheet, CellRange(range.col1 - 1, range.row1, range.col1 - 1, range.row2),
                               BorderSide::Right, CellBorder());
        break;
    case BorderSide::Right:
        if (range.col2 + 1 < cols)
            workbook.setBorder(sheet, CellRange(range.col2 + 1, range.row1, range.col2 + 1, range.row2),
                               BorderSide::Left, CellBorder());
        break;
    case BorderSide::Top:
        if (range.row1 > 1)
            workbook.setBorder(sheet, CellRange(range.col1, range.row1 - 1, range.col2, range.row1 - 1),
                               BorderSide::Bottom, CellBorder());
        break;
    case BorderSide::Bottom:
        if (range.row2 + 1 < rows)
            workbook.setBorder(sheet, CellRange(range.col1, range.row2 + 1, range.col2, range.row2 + 1),
                               BorderSide::Top, CellBorder());
        break;
    // Diagonals have no facing cell, so only the range itself is cleared for them.
    default:
        break;
    }
}

// These four helpers give the one-cell-thick strip along an edge of the range. Box commands then
// touch only the outer outline, not the inner lines.
CellRange leftColumn(const CellRange &r)
{
    return CellRange(r.col1, r.row1, r.col1, r.row2);
}
CellRange rightColumn(const CellRange &r)
{
    return CellRange(r.col2, r.row1, r.col2, r.row2);
}
CellRange topRow(const CellRange &r)
{
    return CellRange(r.col1, r.row1, r.col2, r.row1);
}
CellRange bottomRow(const CellRange &r)
{
    return CellRange(r.col1, r.row2, r.col2, r.row2);
}

} // namespace

bool FormatCommands::alignHorizontally(Workbook &workbook, int sheet, const CellRange &range, int tag)
{
    // Example: alignment 9 (left 1 + top 8) with tag 4 gives (9 & 56) + 4 = 12, which is centre
    // and top. The vertical bits are kept.
    return workbook.editCells(sheet, range, QStringLiteral("对齐"), [tag](Cell &c) {
        c.format.alignment = horizontalAlignment(c.format.alignment, tag);
    });
}

bool FormatCommands::alignVertically(Workbook &workbook, int sheet, const CellRange &range, int tag)
{
    // Example: alignment 12 with tag 32 gives 32 + (12 & 7) = 36, which is centre and middle. The
    // horizontal bits are kept.
    return workbook.editCells(sheet, range, QStringLiteral("对齐"), [tag](Cell &c) {
        c.format.alignment = verticalAlignment(c.format.alignment, tag);
    });
}

int FormatCommands::styleBits(bool bold, bool italic, bool underline, bool strike)
{
    return (bold ? CellFormat::Bold : 0) | (italic ? CellFormat::Italic : 0) |
           (underline ? CellFormat::Underline : 0) | (strike ? CellFormat::StrikeOut : 0);
}

bool FormatCommands::setFontStyle(Workbook &workbook, int sheet, const CellRange &range, int bits)
{
    // Replaces the whole style with `bits`, unlike addStrikeThrough and toggleStyleBit, which
    // change one bit.
    return workbook.setFontStyle(sheet, range, bits);
}

bool FormatCommands::addStrikeThrough(Workbook &workbook, int sheet, const CellRange &range)
{
    // ORs the bit in, so cells that already strike through are unchanged and the other style bits
    // stay.
    return workbook.editCells(sheet, range, QStringLiteral("删除线"),
                              [](Cell &c) { c.format.fontStyle |= CellFormat::StrikeOut; });
}

bool FormatCommands::drawLines(Workbook &workbook, int sheet, const CellRange &range, DrawKind kind)
{
    switch (kind) {
    case DrawKind::Grid:
        return workbook.editCells(sheet, range, QStringLiteral("画网格线"), [](Cell &c) {
            // Grid sets every entry of each cell's sides, inside lines included.
            for (CellBorder &side : c.format.sides)
                side = DrawnLine;
        });
    case DrawKind::Box: {
        workbook.undoStack()->beginMacro(QStringLiteral("画框线"));
        // The && chain stops at the first setBorder that fails, and the later sides are skipped.
        // endMacro still runs, so the macro is always closed.
        const bool ok = workbook.setBorder(sheet, leftColumn(range), BorderSide::Left, DrawnLine) &&
                        workbook.setBorder(sheet, topRow(range), BorderSide::Top, DrawnLine) &&
                        workbook.setBorder(sheet, rightColumn(range), BorderSide::Right, DrawnLine) &&
                        workbook.setBorder(sheet, bottomRow(range), BorderSide::Bottom, DrawnLine);
        workbook.undoStack()->endMacro();
        return ok;
    }
    case DrawKind::Left:
        return workbook.setBorder(sheet, range, BorderSide::Left, DrawnLine);
    case DrawKind::Top:
        return workbook.setBorder(sheet, range, BorderSide::Top, DrawnLine);
    case DrawKind::Right:
        return workbook.setBorder(sheet, range, BorderSide::Right, DrawnLine);
    case DrawKind::Bottom:
        return workbook.setBorder(sheet, range, BorderSide::Bottom, DrawnLine);
    case DrawKind::DiagonalUp:
        return workbook.setBorder(sheet, range, BorderSide::DiagonalUp, DrawnLine);
    case DrawKind::DiagonalDown:
        return workbook.setBorder(sheet, range, BorderSide::DiagonalDown, DrawnLine);
    }
    // Reached only for a value outside the enum.
    return false;
}

bool FormatCommands::clearLines(Workbook &workbook, int sheet, const CellRange &range, ClearKind kind)
{
    // An invalid sheet is the only case that returns false. The clear steps' own results are not
    // checked.
    if (!workbook.isValidSheet(sheet))
        return false;
    workbook.undoStack()->beginMacro(QStringLiteral("抹框线"));
    switch (kind) {
    case ClearKind::Grid:
        // Clears all four sides of every cell plus the facing sides just outside the range.
        for (BorderSide side : {BorderSide::Left, BorderSide::Top, BorderSide::Right, BorderSide::Bottom})
            clearEdge(workbook, sheet, range, side);
        break;
    // Only the outline is cleared, along with the lines of the cells just outside it.
    case ClearKind::Box:
        clearEdge(workbook, sheet, leftColumn(range), BorderSide::Left);
        clearEdge(workbook, sheet, topRow(range), BorderSide::Top);
        clearEdge(workbook, sheet, rightColumn(range), BorderSide::Right);
        clearEdge(workbook, sheet, bottomRow(range), BorderSide::Bottom);
        break;
    case ClearKind::Left:
        clearEdge(workbook, sheet, range, BorderSide::Left);
        break;
    case ClearKind::Right:
        clearEdge(workbook, sheet, range, BorderSide::Right);
        break;
    case ClearKind::Top:
        clearEdge(workbook, sheet, range, BorderSide::Top);
        break;
    case ClearKind::Bottom:
        clearEdge(workbook, sheet, range, BorderSide::Bottom);
        break;
    case ClearKind::DiagonalUp:
        workbook.setBorder(sheet, range, BorderSide::DiagonalUp, CellBorder());
        break;
    case ClearKind::DiagonalDown:
        workbook.setBorder(sheet, range, BorderSide::DiagonalDown, CellBorder());
        break;
    }
    workbook.undoStack()->endMacro();
    return true;
}

bool FormatCommands::toggleReadOnly(Workbook &workbook, int sheet, const CellRange &range)
{
    return workbook.editCells(sheet, range, QStringLiteral("只读"), [](Cell &c) {
        // Each cell flips on its own state, so a mixed range stays mixed but inverted.
        c.inputKind = c.inputKind == Cell::InputReadOnly ? Cell::InputNormal : Cell::InputReadOnly;
    });
}

bool FormatCommands::setReadOnlyLike(Workbook &workbook, int sheet, const CellRange &range,
                                     bool currentReadOnly)
{
    // One input kind for the whole range, chosen from the current cell's state.
    return workbook.setInputKind(sheet, range, currentReadOnly ? Cell::InputNormal : Cell::InputReadOnly);
}

bool FormatCommands::toggleStyleBit(Workbook &workbook, int sheet, const CellRange &range, int bit,
                                    bool currentHasIt)
{
    // `on` is fixed once from the current cell, so every cell ends up with the same state of the
    // bit.
    return workbook.editCells(sheet, range, QStringLiteral("字形"), [bit, on = !currentHasIt](Cell &c) {
        c.format.fontStyle = on ? c.format.fontStyle | bit : c.format.fontStyle & ~bit;
    });
}

bool FormatCommands::merge(Workbook &workbook, int sheet, const CellRange &range)
{
    return workbook.mergeCells(sheet, range);
}

bool FormatCommands::unmerge(Workbook &workbook, int sheet, const CellRange &range)
{
    UndoGroup step(workbook, QStringLiteral("拆分单元格"));
    bool any = false;
    // Iterates over a copy of the merge list because unmergeCells changes the sheet's merges
    // during the loop. Each merge is split through its top-left corner.
    for (const CellRange &merged : QList<CellRange>(workbook.sheet(sheet).merges())) {
        if (merged.intersects(range))
            any = workbook.unmergeCells(sheet, merged.col1, merged.row1) || any;
    }
    return any;
}

bool FormatCommands::mergeAcross(Workbook &workbook, int sheet, const CellRange &range)
{
    UndoGroup step(workbook, QStringLiteral("横向组合单元格"));
    bool any = false;
    // One merge per row from col1 to col2. For example, rows 2..4 give three horizontal merges,
    // all inside the one step.
    for (int row = range.row1; row <= range.row2; ++row)
        any = workbook.mergeCells(sheet, CellRange(range.col1, row, range.col2, row)) || any;
    return any;
}

bool FormatCommands::mergeDown(Workbook &workbook, int sheet, const CellRange &range)
{
    UndoGroup step(workbook, QStringLiteral("竖向组合单元格"));
    bool any = false;
    // One vertical merge per column, from row1 to row2.
    for (int col = range.col1; col <= range.col2; ++col)
        any = workbook.mergeCells(sheet, CellRange(col, range.row1, col, range.row2)) || any;
    return any;
}

bool FormatCommands::toggleWrap(Workbook &workbook, int sheet, const CellRange &range, bool currentWraps)
{
    // The result of setWrap is ignored; the return value is always the requested new state.
    workbook.setWrap(sheet, range, !currentWraps);
    return !currentWraps;
}

bool FormatCommands::toggleShrink(Workbook &workbook, int sheet, const CellRange &range)
{
    return workbook.editCells(sheet, range, QStringLiteral("自动缩放"), [](Cell &c) {
        // Read-only cells keep their shrink setting.
        if (!c.isReadOnly())
            c.format.shrinkToFit = !c.format.shrinkToFit;
    });
}

} // namespace tessel
