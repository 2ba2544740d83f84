#pragma once

#include "core/store/NodeRow.h"

#include <QList>

namespace tessel {

/**
 * The tick boxes of the export tree: one state per row in tree order (−1 no box, 0 not ticked,
 * 1 ticked). Tables have a box, directories and templates none. Clicking a row with a box flips
 * it, and every descendant with a box takes the new state. "全选", "全不选" and "反选" act on the tables
 * only. A plain value.
 */
class ExportChecks
{
public:
    ExportChecks() = default;
    // Rows in tree order with their parent indices (DocumentTreeLoader).
    explicit ExportChecks(const QList<NodeRow> &rows);

    int size() const { return int(m_states.size()); }
    int state(int row) const { return m_states.value(row, -1); }
    bool hasBox(int row) const { return state(row) != -1; }
    // Returns the rows whose state changed.
    QList<int> click(int row);
    void selectAll();
    void selectNone();
    void invert();
    QList<int> tickedRows() const;
    // The first row with a box, -1 when none (the dialog opens the path down to it).
    int firstBox() const;

private:
    QList<int> m_parents;
    QList<int> m_states;
    QList<bool> m_tables;
};

} // namespace tessel
