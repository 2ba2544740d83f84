/*
 * Maps a BorderSide to its CellBorder: the two diagonal sides go to their own fields, and sides
 * 0-3 index the sides array by number.
 */
#include "core/workbook/CellFormat.h"

#include <cstddef>

namespace tessel {

const CellBorder &CellFormat::border(BorderSide side) const
{
    switch (side) {
    case BorderSide::DiagonalUp:
        return diagonalUp;
    case BorderSide::DiagonalDown:
        return diagonalDown;
    default:
        return sides[std::size_t(side)];
    }
}

CellBorder &CellFormat::border(BorderSide side)
{
    // Reuses the const lookup, so both overloads pick the same field for each side.
    return const_cast<CellBorder &>(static_cast<const CellFormat *>(this)->border(side));
}

} // namespace tessel
