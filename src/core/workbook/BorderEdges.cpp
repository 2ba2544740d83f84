/*
 * Collects the borders of a painted range under one packed 64-bit key per cell edge and turns them
 * into pen strokes. add() looks the key up in m_index and either appends a new Edge or updates the
 * existing one, keeping earlier looks of another line style in before. strokes() groups edges that
 * have a single look by equal CellBorder, sorts each group's keys and merges cells that follow
 * each other on one line into runs. Edges with several looks are appended afterwards, one cell at
 * a time.
 */
#include "core/workbook/BorderEdges.h"

#include <algorithm>

namespace tessel {

namespace {

// Line and cell get 24 bits each and are masked to them, so both must stay below 2^24 for keys to
// stay distinct.
constexpr int FieldBits = 24;
constexpr quint64 FieldMask = (quint64(1) << FieldBits) - 1;

// Dotted (5) and dashed (6) lines restart their pattern at each cell.
bool joinable(const CellBorder &border)
{
    return border.lineStyle != 5 && border.lineStyle != 6;
}

} // namespace

// Vertical goes in bit 48, line in bits 24 to 47 and cell in bits 0 to 23: key(true, 3, 7) is (1
// << 48) | (3 << 24) | 7, so every horizontal edge sorts before every vertical one.
quint64 BorderEdges::key(bool vertical, int line, int cell)
{
    // Sorting the keys puts the edges of one grid line next to each other, in cell order.
    return (quint64(vertical) << (2 * FieldBits)) | ((quint64(line) & FieldMask) << FieldBits) |
           (quint64(cell) & FieldMask);
}

BorderEdges::Run BorderEdges::run(quint64 key)
{
    const int cell = int(key & FieldMask);
    return {bool(key >> (2 * FieldBits)), int((key >> FieldBits) & FieldMask), cell, cell};
}

void BorderEdges::add(bool vertical, int line, int cell, const CellBorder &border)
{
    const quint64 k = key(vertical, line, cell);
    const auto it = m_index.constFind(k);
    if (it == m_index.constEnd()) {
        m_index.insert(k, int(m_edges.size()));
        m_edges.append({k, border, {}});
        return;
    }
    Edge &edge = m_edges[*it];
    // With the same line style the new border takes over the whole look, colour included; with
    // another style the old look moves to before and still shows beneath it.
    if (edge.border.lineStyle != border.lineStyle)
        edge.before.append(edge.border);
    edge.border = border;
}

QList<BorderEdges::Stroke> BorderEdges::strokes() const
{
    QList<CellBorder> looks;
    QList<QList<quint64>> keysOfLook;
    QList<Stroke> overlaid;
    for (const Edge &edge : m_edges) {
        // Edges with several looks are never joined: each of their looks becomes its own one-cell
        // stroke, in stacking order, placed after all grouped strokes.
        if (!edge.before.isEmpty()) {
            for (const CellBorder &border : edge.before)
                overlaid.append({border, {run(edge.key)}});
            overlaid.append({edge.border, {run(edge.key)}});
            continue;
        }
        qsizetype look = looks.indexOf(edge.border);
        if (look < 0) {
            look = looks.size();
            looks.append(edge.border);
            keysOfLook.append(QList<quint64>());
        }
        keysOfLook[look].append(edge.key);
    }

    QList<Stroke> out;
    for (qsizetype i = 0; i < looks.size(); ++i) {
        QList<quint64> &keys = keysOfLook[i];
        std::sort(keys.begin(), keys.end());
        Stroke stroke{looks[i], {}};
        for (quint64 k : std::as_const(keys)) {
            const Run next = run(k);
            if (!stroke.runs.isEmpty() && joinable(stroke.border)) {
                Run &last = stroke.runs.last();
                if (last.vertical == next.vertical && last.line == next.line && last.last + 1 == next.first) {
                    last.last = next.first;
                    continue;
                }
            }
            stroke.runs.append(next);
        }
        out.append(stroke);
    }
    return out + overlaid;
}

} // namespace tessel
