#pragma once

#include "core/workbook/CellBorder.h"

#include <QHash>
#include <QList>

namespace tessel {

/**
 * The cell edges that the borders of a painted range draw, each edge once. Add the borders in
 * painting order; a border in the same style as the last one on its edge replaces it, since it
 * would cover it exactly, while a border in another style is kept and drawn after it.
 * strokes() then groups the edges by look and joins neighbouring edges on one grid line into
 * runs, so a painter sets each pen once and draws a few long lines instead of four short strokes
 * per cell. Dotted and dashed edges are not joined, so their pattern starts at each cell as before.
 *
 * An edge is given by its grid line and the cell along it: a vertical edge by the column whose
 * left boundary it lies on and its row, a horizontal one by the row whose top boundary it lies on
 * and its column.
 */
class BorderEdges
{
public:
    // Cells first..last along one grid line.
    struct Run
    {
        bool vertical;
        int line;
        int first;
        int last;
    };
    struct Stroke
    {
        CellBorder border;
        QList<Run> runs;
    };

    void add(bool vertical, int line, int cell, const CellBorder &border);
    // Strokes of one look each; edges that carry several looks come last, in painting order.
    QList<Stroke> strokes() const;

private:
    struct Edge
    {
        quint64 key;
        CellBorder border;        // the last look drawn
        QList<CellBorder> before; // earlier looks that still show, in order
    };

    static quint64 key(bool vertical, int line, int cell);
    static Run run(quint64 key);

    QHash<quint64, int> m_index; // key -> index in m_edges
    QList<Edge> m_edges;         // in order of first appearance
};

} // namespace tessel
