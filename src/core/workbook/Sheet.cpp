#include "core/workbook/Sheet.h"

#include "core/workbook/formula/FormulaRewriter.h"

#include <algorithm>
#include <limits>

namespace tessel {

namespace {

// The coordinate of pos on the given axis, returned as a reference so callers can also write to
// it.
int &along(GridAxis axis, CellPos &pos)
{
    return axis == GridAxis::Rows ? pos.row : pos.col;
}

// Where a single line goes; a deleted line goes to the first line after the deleted ones, which
// is where a span from it to the far end would start.
int movedLine(const std::function<LineSpan::Span(int, int)> &map, int line)
{
    if (const LineSpan::Span span = map(line, line))
        return span->first;
    const LineSpan::Span rest = map(line, std::numeric_limits<int>::max() / 2);
    // When even the span from the line to the far end maps to nothing, the line is left where it
    // was.
    return rest ? rest->first : line;
}

// Sizes of deleted lines are dropped; a surviving line's size moves to the line's new index.
QMap<int, int> movedSizes(const QMap<int, int> &sizes, const std::function<LineSpan::Span(int, int)> &map)
{
    QMap<int, int> out;
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        if (it.key() == 0) { // the header line never moves
            out.insert(0, it.value());
            continue;
        }
        if (const LineSpan::Span span = map(it.key(), it.key()))
            out.insert(span->first, it.value());
    }
    return out;
}

} // namespace

Sheet::Sheet() = default;

// The counts are clamped, so a sheet always has at least its header line and never exceeds the
// maximum.
Sheet::Sheet(const QString &label, int colCount, int rowCount)
    : m_label(label), m_colCount(std::clamp(colCount, 1, MaxColumnCount)),
      m_rowCount(std::clamp(rowCount, 1, MaxRowCount))
{}

// An out-of-range count is refused with nothing changed; a smaller count drops whatever lies
// beyond it.
bool Sheet::setColCount(int count)
{
    if (count < 1 || count > MaxColumnCount)
        return false;
    m_colCount = count;
    fitIntoGrid();
    return true;
}

bool Sheet::setRowCount(int count)
{
    if (count < 1 || count > MaxRowCount)
        return false;
    m_rowCount = count;
    fitIntoGrid();
    return true;
}

bool Sheet::isValidCell(int col, int row) const
{
    // Excludes the header line and the count itself: with m_colCount 5, only columns 1 to 4 hold
    // cells.
    return col >= 1 && col < m_colCount && row >= 1 && row < m_rowCount;
}

const Cell &Sheet::cell(int col, int row) const
{
    // Positions outside the grid, and positions never set, return this one shared empty Cell, so
    // the returned reference is always valid.
    static const Cell empty;
    if (!isValidCell(col, row))
        return empty;
    const auto it = m_cells.constFind(key(col, row));
    return it == m_cells.constEnd() ? empty : *it;
}

bool Sheet::setCell(int col, int row, const Cell &cell)
{
    if (!isValidCell(col, row))
        return false;
    const quint32 k = key(col, row);
    // Empty cells are not stored, which keeps the map sparse; the formula index is updated in the
    // same call.
    if (cell.isEmpty())
        m_cells.remove(k);
    else
        m_cells.insert(k, cell);
    if (cell.hasFormula())
        m_formulaCells.insert(k);
    else
        m_formulaCells.remove(k);
    return true;
}

QList<CellPos> Sheet::sortedPositions(QList<quint32> keys)
{
    // Positions come back in the order of their keys.
    std::sort(keys.begin(), keys.end());
    QList<CellPos> out;
    out.reserve(keys.size());
    for (quint32 k : keys)
        out.append(position(k));
    return out;
}

QList<CellPos> Sheet::usedCells() const
{
    return sortedPositions(m_cells.keys());
}

QList<CellPos> Sheet::formulaCells() const
{
    return sortedPositions(m_formulaCells.values());
}

int Sheet::rowHeight(int row) const
{
    return m_rowHeights.value(row, DefaultRowHeight);
}

int Sheet::columnWidth(int col) const
{
    // Column 0 is the header column, and its default width differs from that of data columns.
    return m_columnWidths.value(col, col == 0 ? HeaderColumnWidth : DefaultColumnWidth);
}

void Sheet::setRowHeight(int row, int height)
{
    // Row 0, the header, is accepted here. The height is clamped to 0..MaxSize, and a height equal
    // to the default is stored as an absent entry, so equal layouts give equal maps.
    if (row < 0 || row >= m_rowCount)
        return;
    height = std::clamp(height, 0, MaxSize);
    if (height == DefaultRowHeight)
        m_rowHeights.remove(row);
    else
        m_rowHeights.insert(row, height);
}

void Sheet::setColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_colCount)
        return;
    width = std::clamp(width, 0, MaxSize);
    if (width == (col == 0 ? HeaderColumnWidth : DefaultColumnWidth))
        m_columnWidths.remove(col);
    else
        m_columnWidths.insert(col, width);
}

CellRange Sheet::mergeRange(int col, int row) const
{
    // Returns the first merge that contains the cell, or else a one-cell range.
    for (const CellRange &m : m_merges)
        if (m.contains(col, row))
            return m;
    return CellRange(col, row);
}

bool Sheet::merge(const CellRange &range)
{
    // Both corners must be valid data cells, or nothing changes.
    if (!isValidCell(range.col1, range.row1) || !isValidCell(range.col2, range.row2))
        return false;
    CellRange merged = range;
    // Absorb every merge the range touches until nothing overlaps any more.
    for (bool grew = true; grew;) {
        grew = false;
        // The scan restarts after each absorption, because removeAt shifts the indices and the
        // grown range may now reach merges that were already passed.
        for (qsizetype i = 0; i < m_merges.size(); ++i) {
            if (m_merges[i].intersects(merged)) {
                merged = merged.united(m_merges[i]);
                m_merges.removeAt(i);
                grew = true;
                break;
            }
        }
    }
    // A one-cell result is not stored as a merge, yet the call still reports success.
    if (!merged.isSingleCell())
        m_merges.append(merged);
    return true;
}

bool Sheet::unmerge(int col, int row)
{
    // Removes the merge that covers the cell, whichever of its cells is named.
    for (qsizetype i = 0; i < m_merges.size(); ++i) {
        if (m_merges[i].contains(col, row)) {
            m_merges.removeAt(i);
            return true;
        }
    }
    return false;
}

const FloatingImage *Sheet::floatingImage(const QString &name) const
{
    for (const FloatingImage &image : m_floatingImages)
        if (image.name == name)
            return &image;
    return nullptr;
}

bool Sheet::addFloatingImage(const FloatingImage &image)
{
    // Names must be non-empty and unique; the new image's anchor is then clamped into the grid.
    if (image.name.isEmpty() || floatingImage(image.name))
        return false;
    m_floatingImages.append(image);
    anchorInGrid(m_floatingImages.last());
    return true;
}

bool Sheet::updateFloatingImage(const FloatingImage &image)
{
    // Matched by name; the whole image is replaced and its anchor clamped again.
    for (FloatingImage &existing : m_floatingImages) {
        if (existing.name == image.name) {
            existing = image;
            anchorInGrid(existing);
            return true;
        }
    }
    return false;
}

bool Sheet::removeFloatingImage(const QString &name)
{
    for (qsizetype i = 0; i < m_floatingImages.size(); ++i) {
        if (m_floatingImages[i].name == name) {
            m_floatingImages.removeAt(i);
            return true;
        }
    }
    return false;
}

void Sheet::setCurrentCell(int col, int row)
{
    // std::max(1, ...) keeps clamp's upper bound at least its lower one when a count is 1, that
    // is, a grid with only the header line.
    m_current = {std::clamp(col, 1, std::max(1, m_colCount - 1)),
                 std::clamp(row, 1, std::max(1, m_rowCount - 1))};
}

void Sheet::setSelection(const CellRange &range)
{
    const int lastCol = std::max(1, m_colCount - 1);
    const int lastRow = std::max(1, m_rowCount - 1);
    m_selection = CellRange(std::clamp(range.col1, 1, lastCol), std::clamp(range.row1, 1, lastRow),
                            std::clamp(range.col2, 1, lastCol), std::clamp(range.row2, 1, lastRow));
}

bool Sheet::insertRows(int at, int count)
{
    return insertLines(GridAxis::Rows, at, count);
}

bool Sheet::removeRows(int at, int count)
{
    return removeLines(GridAxis::Rows, at, count);
}

bool Sheet::insertColumns(int at, int count)
{
    return insertLines(GridAxis::Columns, at, count);
}

bool Sheet::removeColumns(int at, int count)
{
    return removeLines(GridAxis::Columns, at, count);
}

bool Sheet::insertLines(GridAxis axis, int at, int count)
{
    const int lines = lineCount(axis);
    const int limit = axis == GridAxis::Rows ? MaxRowCount : MaxColumnCount;
    // at may equal lines, which appends after the last line. The limit check is written as count >
    // limit - lines so that lines + count is never computed and cannot overflow.
    if (count < 1 || at < 1 || at > lines || count > limit - lines)
        return false;
    (axis == GridAxis::Rows ? m_rowCount : m_colCount) += count;
    moveLines(axis,
              [at, count](int first, int last) { return LineSpan::afterInsert(first, last, at, count); });
    return true;
}

bool Sheet::removeLines(GridAxis axis, int at, int count)
{
    const int lines = lineCount(axis);
    // The removed block must lie within 1..lines - 1. For example, with 10 rows (0 to 9), removing
    // 3 rows at 8 is refused because only rows 8 and 9 exist there.
    if (count < 1 || at < 1 || at >= lines || count > lines - at)
        return false;
    moveLines(axis,
              [at, count](int first, int last) { return LineSpan::afterRemove(first, last, at, count); });
    (axis == GridAxis::Rows ? m_rowCount : m_colCount) -= count;
    fitIntoGrid();
    return true;
}

void Sheet::moveLines(GridAxis axis, const std::function<LineSpan::Span(int, int)> &map)
{
    // A new hash is built, because moving keys in place could overwrite cells that have not been
    // moved yet.
    QHash<quint32, Cell> cells;
    cells.reserve(m_cells.size());
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        CellPos pos = position(it.key());
        const LineSpan::Span span = map(along(axis, pos), along(axis, pos));
        // A cell whose line the map drops is deleted.
        if (!span)
            continue;
        along(axis, pos) = span->first;
        Cell cell = it.value();
        if (cell.hasFormula())
            cell.formula = FormulaRewriter::moved(cell.formula, axis, map);
        cells.insert(key(pos.col, pos.row), cell);
    }
    m_cells = std::move(cells);
    rebuildFormulaIndex();

    if (axis == GridAxis::Rows)
        m_rowHeights = movedSizes(m_rowHeights, map);
    else
        m_columnWidths = movedSizes(m_columnWidths, map);

    QList<CellRange> merges;
    for (CellRange m : std::as_const(m_merges)) {
        int &first = axis == GridAxis::Rows ? m.row1 : m.col1;
        int &last = axis == GridAxis::Rows ? m.row2 : m.col2;
        // Both ends of a merge are mapped as one span; a merge that vanishes, or shrinks to a
        // single cell, is dropped.
        const LineSpan::Span span = map(first, last);
        if (!span)
            continue;
        first = span->first;
        last = span->second;
        if (!m.isSingleCell())
            merges.append(m);
    }
    m_merges = merges;

    for (FloatingImage &image : m_floatingImages) {
        int &line = axis == GridAxis::Rows ? image.row : image.col;
        // Images go through movedLine, so an image on a deleted line stays on the sheet instead of
        // being removed.
        line = movedLine(map, line);
    }
    along(axis, m_current) = movedLine(map, along(axis, m_current));
    int &selFirst = axis == GridAxis::Rows ? m_selection.row1 : m_selection.col1;
    int &selLast = axis == GridAxis::Rows ? m_selection.row2 : m_selection.col2;
    if (const LineSpan::Span span = map(selFirst, selLast)) {
        selFirst = span->first;
        selLast = span->second;
    } else {
        // When the selection's lines were all deleted, the selection collapses to the current
        // cell, which has already been moved.
        m_selection = CellRange(m_current);
    }
}

void Sheet::fitIntoGrid()
{
    // Drops every cell outside the new counts and then rebuilds the formula index from what is
    // left.
    m_cells.removeIf([this](const std::pair<const quint32 &, Cell &> &entry) {
        const CellPos pos = position(entry.first);
        return !isValidCell(pos.col, pos.row);
    });
    rebuildFormulaIndex();
    m_rowHeights.removeIf([this](const auto &entry) { return entry.key() >= m_rowCount; });
    m_columnWidths.removeIf([this](const auto &entry) { return entry.key() >= m_colCount; });

    QList<CellRange> merges;
    const int lastCol = m_colCount - 1;
    const int lastRow = m_rowCount - 1;
    for (const CellRange &m : std::as_const(m_merges)) {
        // A merge that starts beyond the grid is dropped; one that crosses the edge is cut at the
        // last line and dropped if that leaves a single cell.
        if (m.col1 > lastCol || m.row1 > lastRow)
            continue;
        const CellRange cut(m.col1, m.row1, std::min(m.col2, lastCol), std::min(m.row2, lastRow));
        if (!cut.isSingleCell())
            merges.append(cut);
    }
    m_merges = merges;

    for (FloatingImage &image : m_floatingImages)
        anchorInGrid(image);
    // Re-setting the current cell and the selection clamps them into the smaller grid.
    setCurrentCell(m_current.col, m_current.row);
    setSelection(m_selection);
}

void Sheet::anchorInGrid(FloatingImage &image) const
{
    image.col = std::clamp(image.col, 1, std::max(1, m_colCount - 1));
    image.row = std::clamp(image.row, 1, std::max(1, m_rowCount - 1));
}

void Sheet::rebuildFormulaIndex()
{
    m_formulaCells.clear();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (it->hasFormula())
            m_formulaCells.insert(it.key());
}

void Sheet::remapIndexes(const std::function<int(int)> &font, const std::function<int(int)> &color,
                         const std::function<int(int)> &image)
{
    // Negative indices are left as they are; every other font, color and image index in the cells
    // and floating images goes through its map.
    auto mapped = [](const std::function<int(int)> &map, int &index) {
        if (index >= 0)
            index = map(index);
    };
    for (Cell &cell : m_cells) {
        CellFormat &f = cell.format;
        mapped(font, f.font);
        mapped(color, f.textColor);
        mapped(color, f.backColor);
        for (CellBorder &b : f.sides)
            mapped(color, b.color);
        mapped(color, f.diagonalUp.color);
        mapped(color, f.diagonalDown.color);
        mapped(image, cell.image.index);
    }
    for (FloatingImage &floating : m_floatingImages)
        mapped(image, floating.imageIndex);
}

bool Sheet::operator==(const Sheet &other) const
{
    // m_formulaCells is not compared, since it is rebuilt from m_cells; the current cell and the
    // selection are compared.
    return m_label == other.m_label && m_colCount == other.m_colCount && m_rowCount == other.m_rowCount &&
           m_cells == other.m_cells && m_rowHeights == other.m_rowHeights &&
           m_columnWidths == other.m_columnWidths && m_merges == other.m_merges &&
           m_floatingImages == other.m_floatingImages && m_print == other.m_print &&
           m_columnHeaderVisible == other.m_columnHeaderVisible &&
           m_rowHeaderVisible == other.m_rowHeaderVisible && m_current == other.m_current &&
           m_selection == other.m_selection;
}

} // namespace tessel
