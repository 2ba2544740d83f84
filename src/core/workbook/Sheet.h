#pragma once

#include "core/workbook/Cell.h"
#include "core/workbook/CellPos.h"
#include "core/workbook/CellRange.h"
#include "core/workbook/FloatingImage.h"
#include "core/workbook/LineSpan.h"
#include "core/workbook/PrintSettings.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

namespace tessel {

/**
 * One sheet of a workbook: a grid of sparse cells with its row heights, column widths, merged
 * ranges, floating images, print settings, header visibility, current cell and selection.
 *
 * Counts include the header row and column 0, so the cells run from (1, 1) to
 * (colCount() - 1, rowCount() - 1); at most 256 columns (A to IV) and 65,535 rows. Only cells
 * that differ from an empty Cell are stored, so a large empty sheet costs nothing.
 *
 * Sheet is a plain value (implicitly shared containers make copies cheap). Its mutators are raw:
 * they keep the sheet consistent (merges, floating images and formulas move with their cells on
 * insertion and deletion) but record no undo step and send no signal. Inside a live Workbook,
 * change a sheet only through the Workbook's operations; build Sheets directly only for a
 * WorkbookData that is then loaded (importers, tests).
 */
class Sheet
{
public:
    static constexpr int MaxColumnCount = 257; // columns 1..256 plus the header column
    static constexpr int MaxRowCount = 65536;  // rows 1..65535 plus the header row
    static constexpr int DefaultColumnCount = 11;
    static constexpr int DefaultRowCount = 21;
    static constexpr int DefaultRowHeight = 22;   // pixels
    static constexpr int DefaultColumnWidth = 72; // pixels
    static constexpr int HeaderColumnWidth = 40;  // pixels, column 0
    static constexpr int MaxSize = 4096;          // largest row height or column width, pixels
    // Merged ranges per sheet: merging and finding a cell's merge are linear in the merges.
    static constexpr int MaxMerges = 20000;

    Sheet();
    Sheet(const QString &label, int colCount, int rowCount);

    const QString &label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }

    // Grid size, header included. Shrinking drops the cells that no longer fit, cuts merges
    // back, and moves floating images, the current cell and the selection into the grid.
    int colCount() const { return m_colCount; }
    int rowCount() const { return m_rowCount; }
    bool setColCount(int count);
    bool setRowCount(int count);
    bool isValidCell(int col, int row) const;

    // Cells. Reading outside the grid or an unused cell gives an empty Cell; writing outside the
    // grid is ignored; writing an empty Cell removes the stored one.
    const Cell &cell(int col, int row) const;
    bool setCell(int col, int row, const Cell &cell);
    int storedCellCount() const { return int(m_cells.size()); }
    // Room for count stored cells, so that building a large sheet does not rehash.
    void reserveCells(int count) { m_cells.reserve(count); }
    // Positions of the stored cells, row by row, left to right.
    QList<CellPos> usedCells() const;
    // Positions of the cells that hold a formula, row by row.
    QList<CellPos> formulaCells() const;

    // Sizes in pixels; rows and columns without their own size have the default.
    int rowHeight(int row) const;
    int columnWidth(int col) const;
    void setRowHeight(int row, int height);
    void setColumnWidth(int col, int width);
    const QMap<int, int> &customRowHeights() const { return m_rowHeights; }
    const QMap<int, int> &customColumnWidths() const { return m_columnWidths; }

    // Merged ranges never overlap. merge() absorbs every range it touches; merging a single cell
    // only removes the merges there.
    const QList<CellRange> &merges() const { return m_merges; }
    CellRange mergeRange(int col, int row) const; // the cell itself when not merged
    bool merge(const CellRange &range);
    bool unmerge(int col, int row);

    // Floating images, in the order they were added (later ones paint on top).
    const QList<FloatingImage> &floatingImages() const { return m_floatingImages; }
    const FloatingImage *floatingImage(const QString &name) const;
    bool addFloatingImage(const FloatingImage &image);    // false when the name is taken
    bool updateFloatingImage(const FloatingImage &image); // by name; false when unknown
    bool removeFloatingImage(const QString &name);

    const PrintSettings &printSettings() const { return m_print; }
    void setPrintSettings(const PrintSettings &settings) { m_print = settings; }

    bool columnHeaderVisible() const { return m_columnHeaderVisible; }
    bool rowHeaderVisible() const { return m_rowHeaderVisible; }
    void setColumnHeaderVisible(bool visible) { m_columnHeaderVisible = visible; }
    void setRowHeaderVisible(bool visible) { m_rowHeaderVisible = visible; }

    // View state kept with the sheet; clamped into the grid.
    CellPos currentCell() const { return m_current; }
    void setCurrentCell(int col, int row);
    const CellRange &selection() const { return m_selection; }
    void setSelection(const CellRange &range);

    // Structure. Cells, sizes, merges, floating images and formula references move with their
    // rows or columns; a merge that loses rows shrinks, one that gains them inside grows;
    // references to deleted cells become #REF!. A floating image anchored on deleted lines moves
    // to the first line after them (pictures are never dropped by a structure change). False
    // (and no change) when the arguments do not fit the grid or the limits.
    bool insertRows(int at, int count);
    bool removeRows(int at, int count);
    bool insertColumns(int at, int count);
    bool removeColumns(int at, int count);

    // Rewrites the font, colour and image indexes of every cell, border and floating image;
    // used when a sheet moves to another workbook. Each map gets an index >= 0.
    void remapIndexes(const std::function<int(int)> &font, const std::function<int(int)> &color,
                      const std::function<int(int)> &image);

    bool operator==(const Sheet &other) const;

    static quint32 key(int col, int row) { return quint32(row) << 9 | quint32(col); }
    static CellPos position(quint32 key) { return {int(key & 0x1ff), int(key >> 9)}; }
    // Positions of the keys in key order (row by row, then column).
    static QList<CellPos> sortedPositions(QList<quint32> keys);

private:
    bool insertLines(GridAxis axis, int at, int count);
    bool removeLines(GridAxis axis, int at, int count);
    int lineCount(GridAxis axis) const { return axis == GridAxis::Rows ? m_rowCount : m_colCount; }
    // Moves every cell-anchored thing (cells, merges, sizes, floating images, view state) along
    // one axis: map gives a span's new place, or nothing when it is gone.
    void moveLines(GridAxis axis, const std::function<LineSpan::Span(int, int)> &map);
    void fitIntoGrid();
    void anchorInGrid(FloatingImage &image) const;
    void rebuildFormulaIndex();

    QString m_label;
    int m_colCount = DefaultColumnCount;
    int m_rowCount = DefaultRowCount;
    QHash<quint32, Cell> m_cells;
    QSet<quint32> m_formulaCells; // index of m_cells, not compared
    QMap<int, int> m_rowHeights;
    QMap<int, int> m_columnWidths;
    QList<CellRange> m_merges;
    QList<FloatingImage> m_floatingImages;
    PrintSettings m_print;
    bool m_columnHeaderVisible = true;
    bool m_rowHeaderVisible = true;
    CellPos m_current{1, 1};
    CellRange m_selection{1, 1};
};

} // namespace tessel
