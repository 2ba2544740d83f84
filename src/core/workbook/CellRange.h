#pragma once

#include "core/workbook/CellPos.h"

#include <QList>

namespace tessel {

/**
 * A rectangle of cells (col1, row1) to (col2, row2), both corners inclusive. Ranges built through
 * the constructors are normalized (col1 <= col2, row1 <= row2); a single cell is a 1 x 1 range.
 * Used for merges, selections, clipboard blocks and change notifications alike.
 */
struct CellRange
{
    int col1 = 0;
    int row1 = 0;
    int col2 = 0;
    int row2 = 0;

    CellRange() = default;
    CellRange(int col, int row) : col1(col), row1(row), col2(col), row2(row) {}
    CellRange(int colA, int rowA, int colB, int rowB);
    explicit CellRange(CellPos pos) : CellRange(pos.col, pos.row) {}

    int columnCount() const { return col2 - col1 + 1; }
    int rowCount() const { return row2 - row1 + 1; }
    bool isSingleCell() const { return col1 == col2 && row1 == row2; }
    CellPos topLeft() const { return {col1, row1}; }

    bool contains(int col, int row) const { return col >= col1 && col <= col2 && row >= row1 && row <= row2; }
    bool contains(const CellRange &other) const;
    bool intersects(const CellRange &other) const;
    // The smallest range covering both.
    CellRange united(const CellRange &other) const;
    CellRange translated(int dCol, int dRow) const;

    bool operator==(const CellRange &) const = default;
};

} // namespace tessel
