#pragma once

#include "core/workbook/CellRange.h"

namespace tessel {

class Workbook;

/**
 * The formatting commands of the main window's ribbon, applied to a range of a sheet (the grid's
 * selection) as one undo step each: alignment arithmetic on the alignment bits, font styles from
 * the window's flags, border and diagonal lines, and the read-only, wrap, shrink and
 * strike-through toggles. The numbers are the tags the ribbon's commands carry.
 *
 * Lines are drawn with line style 2. Cells keep their own border lines, so a line that two cells
 * share is cleared on both of them: a cleared edge disappears whichever cell drew it.
 */
class FormatCommands
{
public:
    static constexpr int DrawLineStyle = 2;

    // Ribbon tags of the line commands.
    enum class DrawKind { Grid, Box, Left, Top, Right, Bottom, DiagonalUp, DiagonalDown };
    enum class ClearKind {
        Grid = 0,
        Box = 1,
        Left = 2,
        Right = 3,
        Top = 4,
        Bottom = 5,
        DiagonalUp = 6,
        DiagonalDown = 7
    };

    // Horizontal tags 1 (left), 4 (centre), 2 (right): alignment = (alignment AND 56) + tag.
    static int horizontalAlignment(int alignment, int tag) { return (alignment & 56) + tag; }
    // Vertical tags 8 (top), 32 (centre), 16 (bottom): alignment = tag + (alignment AND 7).
    static int verticalAlignment(int alignment, int tag) { return tag + (alignment & 7); }
    static bool alignHorizontally(Workbook &workbook, int sheet, const CellRange &range, int tag);
    static bool alignVertically(Workbook &workbook, int sheet, const CellRange &range, int tag);

    // 2·bold + 4·italic + 8·underline + 16·strike.
    static int styleBits(bool bold, bool italic, bool underline, bool strike);
    static bool setFontStyle(Workbook &workbook, int sheet, const CellRange &range, int styleBits);
    // Adds the strike-through bit (16) to every cell's style.
    static bool addStrikeThrough(Workbook &workbook, int sheet, const CellRange &range);

    static bool drawLines(Workbook &workbook, int sheet, const CellRange &range, DrawKind kind);
    static bool clearLines(Workbook &workbook, int sheet, const CellRange &range, ClearKind kind);

    // Each cell: read-only (input kind 5) becomes normal (1), anything else read-only.
    static bool toggleReadOnly(Workbook &workbook, int sheet, const CellRange &range);
    // Every cell becomes typable when the current cell is read-only, else read-only (one state for
    // the whole range, as the fill-in instructions' toolbar sets it).
    static bool setReadOnlyLike(Workbook &workbook, int sheet, const CellRange &range, bool currentReadOnly);
    // A style bit (CellFormat::Bold, Italic, Underline) set on every cell when the current cell
    // lacks it, cleared otherwise.
    static bool toggleStyleBit(Workbook &workbook, int sheet, const CellRange &range, int bit,
                               bool currentHasIt);

    // Merges the range into one cell.
    static bool merge(Workbook &workbook, int sheet, const CellRange &range);
    // Splits every merged range that reaches into the range.
    static bool unmerge(Workbook &workbook, int sheet, const CellRange &range);
    // One merged cell per row (across) or per column (down) of the range.
    static bool mergeAcross(Workbook &workbook, int sheet, const CellRange &range);
    static bool mergeDown(Workbook &workbook, int sheet, const CellRange &range);
    // Every cell stops wrapping when the current cell wraps, else every cell wraps. Returns the
    // new wrap state.
    static bool toggleWrap(Workbook &workbook, int sheet, const CellRange &range, bool currentWraps);
    // Each cell that is not read-only: shrink-to-fit flips.
    static bool toggleShrink(Workbook &workbook, int sheet, const CellRange &range);
};

} // namespace tessel
