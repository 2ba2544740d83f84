/*
 * Geometry on rectangles whose corners are both inclusive. The four-value constructor orders the
 * corners. Union takes the outer bounds, and translation shifts both corners by the same amount.
 */
#include "core/workbook/CellRange.h"

#include <algorithm>

namespace tessel {

CellRange::CellRange(int colA, int rowA, int colB, int rowB)
    : col1(std::min(colA, colB)), row1(std::min(rowA, rowB)), col2(std::max(colA, colB)),
      row2(std::max(rowA, rowB))
{}

bool CellRange::contains(const CellRange &other) const
{
    // Both ranges are expected to be normalized, so testing the two corners covers the whole of
    // other.
    return contains(other.col1, other.row1) && contains(other.col2, other.row2);
}

bool CellRange::intersects(const CellRange &other) const
{
    // The bounds are inclusive, so columns 1-3 and 3-5 intersect because they share column 3.
    return col1 <= other.col2 && other.col1 <= col2 && row1 <= other.row2 && other.row1 <= row2;
}

CellRange CellRange::united(const CellRange &other) const
{
    CellRange r;
    r.col1 = std::min(col1, other.col1);
    r.row1 = std::min(row1, other.row1);
    r.col2 = std::max(col2, other.col2);
    r.row2 = std::max(row2, other.row2);
    return r;
}

CellRange CellRange::translated(int dCol, int dRow) const
{
    CellRange r = *this;
    r.col1 += dCol;
    r.col2 += dCol;
    r.row1 += dRow;
    r.row2 += dRow;
    return r;
}

} // namespace tessel
