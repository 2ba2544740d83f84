/*
 * Keeps tick and lock flags for the rows of a tree given by parent indices, and applies the click
 * rule over them. click flips one row and spreads its new state to the row's descendants and, when
 * ticking, to its ancestors. Descendants are found from the rows' levels in tree order, and
 * ancestors by following the parent chain.
 */
#include "core/tree/TickTree.h"

#include "core/store/PositionCodeTree.h"

namespace tessel {

TickTree::TickTree(QList<int> parents)
    : m_parents(std::move(parents)), m_ticked(m_parents.size(), false), m_locked(m_parents.size(), false)
{}

void TickTree::setTicked(int row, bool ticked)
{
    if (row >= 0 && row < size())
        m_ticked[row] = ticked;
}

void TickTree::setLocked(int row, bool locked)
{
    if (row >= 0 && row < size())
        m_locked[row] = locked;
}

QList<int> TickTree::click(int row)
{
    QList<int> changed;
    if (row < 0 || row >= size() || m_locked.at(row))
        return changed;
    // The new state is the opposite of the clicked row's; descendants and ancestors are set to it,
    // not flipped, and only the clicked row's lock is consulted. Example: with parents [-1, 0, 1]
    // and nothing ticked, clicking row 1 ticks rows 1, 2 and 0 and returns [1, 2, 0].
    const bool ticked = !m_ticked.at(row);
    const auto set = [&](int index) {
        if (m_ticked.at(index) != ticked) {
            m_ticked[index] = ticked;
            changed << index;
        }
    };
    set(row);
    for (int below : descendants(row))
        set(below);
    if (ticked && m_ticksAncestors) {
        for (int above : ancestors(row))
            set(above);
    }
    return changed;
}

void TickTree::setAll(bool ticked)
{
    m_ticked.fill(ticked);
}

void TickTree::invert()
{
    for (bool &ticked : m_ticked)
        ticked = !ticked;
}

QList<int> TickTree::ancestors(int row) const
{
    QList<int> chain;
    if (row < 0 || row >= size())
        return chain;
    // The chain ends at a top-level row, whose parent is -1.
    for (int above = m_parents.at(row); above >= 0; above = m_parents.at(above))
        chain << above;
    return chain;
}

QList<int> TickTree::descendants(int row) const
{
    QList<int> below;
    if (row < 0 || row >= size())
        return below;
    // In tree order a subtree is the run of rows after its root that lie deeper than it.
    const QList<int> levels = PositionCodeTree::levels(m_parents);
    // Example: with levels 1, 2, 3, 2, 1, row 0 gets rows 1 to 3 and row 1 gets only row 2.
    for (int i = row + 1; i < size() && levels.at(i) > levels.at(row); ++i)
        below << i;
    return below;
}

QList<int> TickTree::tickedRows() const
{
    QList<int> rows;
    for (int i = 0; i < size(); ++i) {
        if (m_ticked.at(i))
            rows << i;
    }
    return rows;
}

} // namespace tessel
