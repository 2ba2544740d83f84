/*
 * Precomputes, per axis, the lines that have their own size and a running sum of how far they
 * differ from the default. SheetGeometry can then answer size, offset and position-to-line queries
 * with a binary search. Sizes are read from the Sheet's maps once, in the constructor, and never
 * updated afterwards.
 */
#include "core/workbook/SheetGeometry.h"

#include "core/workbook/Sheet.h"

#include <algorithm>

namespace tessel {

namespace {
template <typename Axis> void fill(Axis &axis, int count, int defaultSize, const QMap<int, int> &custom)
{
    axis.count = count;
    axis.defaultSize = defaultSize;
    // Only keys 1..count are kept, and negative sizes count as 0. QMap iterates in ascending key
    // order, which keeps lines sorted for lower_bound. Example: default 22 with rows {3: 40, 5:
    // 10} gives lines [3, 5] and extra [0, 18, 6].
    qint64 extra = 0;
    for (auto it = custom.begin(); it != custom.end(); ++it) {
        if (it.key() < 1 || it.key() > count)
            continue;
        axis.lines.append(it.key());
        axis.sizes.append(std::max(0, it.value()));
        axis.extra.append(extra);
        extra += std::max(0, it.value()) - defaultSize;
    }
    axis.extra.append(extra);
}
} // namespace

SheetGeometry::SheetGeometry(const Sheet &sheet)
{
    fill(m_columns, sheet.colCount() - 1, Sheet::DefaultColumnWidth, sheet.customColumnWidths());
    fill(m_rows, sheet.rowCount() - 1, Sheet::DefaultRowHeight, sheet.customRowHeights());
}

int SheetGeometry::Axis::size(int line) const
{
    if (line < 1 || line > count)
        return 0;
    const auto it = std::lower_bound(lines.begin(), lines.end(), line);
    return it != lines.end() && *it == line ? sizes[it - lines.begin()] : defaultSize;
}

int SheetGeometry::Axis::offset(int line) const
{
    // Clamping to count + 1 lets the caller ask for the far edge of the last line; anything beyond
    // that gives the total size.
    line = std::clamp(line, 1, count + 1);
    // Custom lines before `line` replace their default size.
    const qsizetype before = std::lower_bound(lines.begin(), lines.end(), line) - lines.begin();
    // With the example above, offset(6) = 5 * 22 + extra[2] = 116, which equals 22 + 22 + 40 + 22
    // + 10.
    return int(qint64(line - 1) * defaultSize + extra[before]);
}

int SheetGeometry::Axis::lineAt(int pos) const
{
    // An empty axis answers 1 for any position.
    if (count < 1)
        return 1;
    // The last line whose top edge lies at or before pos (zero-size lines are skipped over).
    int lo = 1;
    int hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (offset(mid) <= pos)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

QRect SheetGeometry::rangeRect(const CellRange &range) const
{
    const int x = columnX(range.col1);
    const int y = rowY(range.row1);
    // Widths come from the edge after col2, so a multi-column range spans every column inside it.
    return QRect(x, y, columnX(range.col2 + 1) - x, rowY(range.row2 + 1) - y);
}

CellRange SheetGeometry::rangeAt(const QRect &rect) const
{
    // right() and bottom() are the rectangle's last pixel inside, not the edge after it.
    return CellRange(columnAt(rect.left()), rowAt(rect.top()), columnAt(rect.right()), rowAt(rect.bottom()));
}

} // namespace tessel
