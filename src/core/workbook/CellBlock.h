#pragma once

#include "core/workbook/Cell.h"
#include "core/workbook/CellRange.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace tessel {

/**
 * A rectangle of cells lifted out of a sheet by copy or cut, ready to be pasted elsewhere. It
 * carries the cells, the merges inside the rectangle and the bytes of the pictures its cells use,
 * so it can be pasted into another workbook. The GUI keeps it as the clipboard content (and puts
 * toPlainText() beside it for other programs); core never touches the system clipboard.
 */
class CellBlock
{
public:
    CellBlock() = default;

    bool isEmpty() const { return m_colCount == 0 || m_rowCount == 0; }
    int columnCount() const { return m_colCount; }
    int rowCount() const { return m_rowCount; }
    // Where the block was copied from; formulas shift by the distance to the paste position.
    CellPos origin() const { return m_origin; }
    // Cells relative to the block's top-left corner (0-based).
    const Cell &cell(int dCol, int dRow) const;
    const QList<CellRange> &merges() const { return m_merges; } // relative, 0-based
    const QHash<int, QByteArray> &images() const { return m_images; }
    quint64 sourceId() const { return m_sourceId; }

    // Tab-separated rows of cell texts, lines ending in "\n".
    QString toPlainText() const;
    // A block of plain cells from tab-separated text (what other programs put on the clipboard).
    static CellBlock fromPlainText(const QString &text);

private:
    friend class Workbook;
    int m_colCount = 0;
    int m_rowCount = 0;
    CellPos m_origin{1, 1};
    QHash<quint32, Cell> m_cells; // keyed by Sheet::key(dCol, dRow)
    QList<CellRange> m_merges;
    QHash<int, QByteArray> m_images;
    quint64 m_sourceId = 0;
};

} // namespace tessel
