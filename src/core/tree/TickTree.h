#pragma once

#include <QList>

namespace tessel {

/**
 * The tick boxes of a tree of rows given in tree order (pre-order, as PositionCodeTree builds
 * it) by their parent indices (-1 for top level), e.g. from NodeRow::parent. Clicking a row
 * flips its tick, its descendants take the same state, and ticking a row below the top level also
 * ticks all its ancestors. Rows can be locked so that clicking them does nothing (the template
 * visibility dialog locks the rows that are already visible); a locked row still follows its
 * ancestors and descendants. A plain value; the view shows isTicked() and calls click().
 */
class TickTree
{
public:
    TickTree() = default;
    // Every row starts unticked and unlocked.
    explicit TickTree(QList<int> parents);

    int size() const { return int(m_parents.size()); }
    const QList<int> &parents() const { return m_parents; }

    bool isTicked(int row) const { return m_ticked.value(row); }
    void setTicked(int row, bool ticked); // this row only, no rule applied
    bool isLocked(int row) const { return m_locked.value(row); }
    void setLocked(int row, bool locked);

    // Whether ticking a row ticks its ancestors (the default). A merge picks rows on their own:
    // a ticked table in an unticked directory is copied without the directory.
    void setTicksAncestors(bool ticks) { m_ticksAncestors = ticks; }
    // The click rule above. Returns the rows whose tick changed (empty for a locked or bad row).
    QList<int> click(int row);
    // "全选" / "全不选": every row; "反选": every row flips. Locks are not consulted.
    void setAll(bool ticked);
    void invert();

    // The row's ancestors, nearest first.
    QList<int> ancestors(int row) const;
    // The rows below `row`, in tree order.
    QList<int> descendants(int row) const;
    // The ticked rows in tree order.
    QList<int> tickedRows() const;

private:
    QList<int> m_parents;
    QList<bool> m_ticked;
    QList<bool> m_locked;
    bool m_ticksAncestors = true;
};

} // namespace tessel
