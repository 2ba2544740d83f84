#pragma once

#include <QtGlobal>

namespace tessel {

/**
 * A cell address on one sheet: column and row, both counted from 1 (0 is the header row or
 * column). A plain value; the sheet index travels beside it where it matters.
 */
struct CellPos
{
    int col = 0;
    int row = 0;

    bool operator==(const CellPos &) const = default;
};

} // namespace tessel
