/*
 * Keeps three lists parallel to the tree rows: the parent index, whether the row is a table, and
 * its tick state. Tables start unticked, and other rows start without a box. click() spreads a
 * flip down the subtree, while the bulk actions touch tables only.
 */
#include "core/exchange/ExportChecks.h"

namespace tessel {

ExportChecks::ExportChecks(const QList<NodeRow> &rows)
{
    for (const NodeRow &row : rows) {
        const bool table = row.kind == NodeKind::Table;
        m_parents << row.parent;
        m_tables << table;
        m_states << (table ? 0 : -1);
    }
}

QList<int> ExportChecks::click(int row)
{
    QList<int> changed;
    if (row < 0 || row >= size() || !hasBox(row))
        return changed;
    const int newState = m_states[row] == 1 ? 0 : 1;
    m_states[row] = newState;
    changed << row;
    // Descendants follow the rows before them in tree order.
    for (int i = row + 1; i < size(); ++i) {
        int up = m_parents[i];
        // Climbs the parent chain of row i. Descendants sit right after the clicked row, so the
        // first row that does not reach row ends the subtree.
        while (up != -1 && up != row)
            up = m_parents[up];
        if (up != row)
            break;
        // Rows already in the new state are left out of the returned list.
        if (hasBox(i) && m_states[i] != newState) {
            m_states[i] = newState;
            changed << i;
        }
    }
    return changed;
}

void ExportChecks::selectAll()
{
    for (int i = 0; i < size(); ++i)
        if (m_tables[i])
            m_states[i] = 1;
}

void ExportChecks::selectNone()
{
    for (int i = 0; i < size(); ++i)
        if (m_tables[i])
            m_states[i] = 0;
}

void ExportChecks::invert()
{
    for (int i = 0; i < size(); ++i)
        if (m_tables[i])
            m_states[i] = m_states[i] == 0 ? 1 : 0;
}

QList<int> ExportChecks::tickedRows() const
{
    QList<int> rows;
    for (int i = 0; i < size(); ++i)
        if (m_states[i] == 1)
            rows << i;
    return rows;
}

int ExportChecks::firstBox() const
{
    for (int i = 0; i < size(); ++i)
        if (hasBox(i))
            return i;
    return -1;
}

} // namespace tessel
