#pragma once

namespace tessel {

/**
 * One border line of a cell: a line style and a colour. Line styles: 0 none, 1 thin, 2 medium
 * (what the editor's drawing commands use), 3 thick, 4 double, 5 dotted, 6 dashed; other values
 * are kept as they are and painted as thin lines. The colour is a palette index, -1 for the
 * default (black).
 */
struct CellBorder
{
    int lineStyle = 0;
    int color = -1;

    bool isVisible() const { return lineStyle != 0; }
    bool operator==(const CellBorder &) const = default;
};

/**
 * Which line of a cell a border is: the four sides 0-3 and the two diagonals 6 ("/", from the
 * lower left to the upper right) and 7 ("\", from the upper left to the lower right). The numbers
 * are the ones the editor's line commands use; 4 and 5 are not border lines.
 */
enum class BorderSide : int {
    Left = 0,
    Top = 1,
    Right = 2,
    Bottom = 3,
    DiagonalUp = 6,
    DiagonalDown = 7,
};

} // namespace tessel
