#pragma once

#include "core/workbook/CellRange.h"

#include <QList>
#include <QRect>

namespace tessel {

class Sheet;

/**
 * Where the rows and columns of a sheet lie, in sheet pixels: the top-left corner of cell (1, 1)
 * is (0, 0), the header row and column are not part of it. Built once from a Sheet (cost grows
 * with the number of rows and columns that have their own size, not with the grid), then every
 * lookup is a binary search, so a 65,535-row sheet costs no more than a small form. A snapshot:
 * build a new one after the sheet's sizes change.
 */
class SheetGeometry
{
public:
    explicit SheetGeometry(const Sheet &sheet);

    int columnCount() const { return m_columns.count; } // last column number
    int rowCount() const { return m_rows.count; }       // last row number

    // Left edge of a column / top edge of a row; count + 1 gives the far edge of the last one.
    int columnX(int col) const { return m_columns.offset(col); }
    int rowY(int row) const { return m_rows.offset(row); }
    int columnWidth(int col) const { return m_columns.size(col); }
    int rowHeight(int row) const { return m_rows.size(row); }
    int totalWidth() const { return columnX(columnCount() + 1); }
    int totalHeight() const { return rowY(rowCount() + 1); }

    // The column / row that holds a position, clamped to the grid (1 before it, count after it).
    int columnAt(int x) const { return m_columns.lineAt(x); }
    int rowAt(int y) const { return m_rows.lineAt(y); }

    QRect cellRect(int col, int row) const { return rangeRect(CellRange(col, row)); }
    QRect rangeRect(const CellRange &range) const;
    // The cells a rectangle of sheet pixels touches.
    CellRange rangeAt(const QRect &rect) const;

private:
    struct Axis
    {
        int count = 0;
        int defaultSize = 0;
        QList<int> lines;    // lines with their own size, ascending
        QList<int> sizes;    // their sizes
        QList<qint64> extra; // extra[i]: sum of (size - default) over lines[0..i-1]

        int size(int line) const;
        int offset(int line) const;
        int lineAt(int pos) const;
    };

    Axis m_columns;
    Axis m_rows;
};

} // namespace tessel
