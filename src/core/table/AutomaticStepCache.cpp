/*
 * Caches project values, numbering runs and visible children, each stamped with the TableRevisions
 * revision of its table for one connection. current() decides staleness: a different connection
 * clears everything, an open transaction drops the cached reads and zeroes the stamp, and a
 * changed revision updates the stamp and reports the part as stale. Note cells are keyed by node
 * and by the document's size and hash, not by revision. m_reads counts each database read, so
 * tests can check what the cache saved.
 */
#include "core/table/AutomaticStepCache.h"

#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/TableRevisions.h"
#include "core/table/NumberingStore.h"
#include "core/tree/DocumentAccess.h"

namespace tessel {

namespace {
const QString ValuesTable = QStringLiteral("zl_ProjectInfo");
const QString RunsTable = QStringLiteral("zl_CellBhSet");
const QString NodesTable = QStringLiteral("zl_ManagerInfo");
} // namespace

void AutomaticStepCache::clear()
{
    m_db = nullptr;
    m_valuesRead = false;
    m_values.clear();
    m_runs.clear();
    m_children.clear();
    m_notes.clear();
}

bool AutomaticStepCache::current(const DbConnection &db, quint64 &kept, const QString &table)
{
    // Switching connection clears every cached part, including note cells.
    if (m_db != &db) {
        clear();
        m_db = &db;
    }
    // What is read inside a transaction may still be rolled back: nothing read then is kept.
    if (TableRevisions::inTransaction(db)) {
        m_valuesRead = false;
        m_runs.clear();
        m_children.clear();
        kept = 0;
        return false;
    }
    const quint64 revision = TableRevisions::revision(db, table);
    // Example: kept is 7 and the table is now at 9. kept becomes 9 and false is returned so the
    // caller re-reads; the next call at 9 returns true.
    if (revision == kept)
        return true;
    kept = revision;
    return false;
}

const ProjectInfoFill::Values &AutomaticStepCache::projectValues(const DbConnection &db)
{
    // The values are read again when their table moved or when the last read gave nothing.
    if (!current(db, m_valuesRevision, ValuesTable) || !m_valuesRead) {
        ++m_reads;
        m_values = ProjectInfoFill::values(db);
        // An empty answer may be a failed read: it is asked again next time.
        m_valuesRead = !m_values.isEmpty();
    }
    return m_values;
}

bool AutomaticStepCache::runs(const DbConnection &db, const QString &nodeId, QList<NumberingRun> &runs)
{
    // Stale runs are dropped for every node at once, because the stamp covers the whole table.
    if (!current(db, m_runsRevision, RunsTable))
        m_runs.clear();
    const auto it = m_runs.constFind(nodeId);
    if (it != m_runs.cend()) {
        runs = *it;
        return true;
    }
    ++m_reads;
    // A failed read is not cached, so the next call asks the database again.
    if (!NumberingStore::runs(db, nodeId, runs))
        return false;
    m_runs.insert(nodeId, runs);
    return true;
}

int AutomaticStepCache::sequenceNumber(const DbConnection &db, const QString &nodeId, const QString &parentId)
{
    // A node without a parent has no sequence number and gives -1, as it does when the parent has
    // no visible children.
    if (parentId.isEmpty())
        return -1;
    // One stamp covers the children of every parent.
    if (!current(db, m_nodesRevision, NodesTable))
        m_children.clear();
    auto it = m_children.constFind(parentId);
    if (it == m_children.cend()) {
        ++m_reads;
        const QList<NodeRow> children = NodeStore(db).visibleChildren(parentId);
        // A parent without visible children is not kept: the node itself should have been one.
        if (children.isEmpty())
            return -1;
        it = m_children.insert(parentId, children);
    }
    return DocumentAccess::sequenceNumber(*it, nodeId);
}

const QList<ProjectInfoFill::NoteCell> &
AutomaticStepCache::noteCells(const QString &nodeId, const QByteArray &document, const Workbook &workbook)
{
    const size_t hash = qHash(document);
    DocumentNotes &notes = m_notes[nodeId];
    // Both size and hash must match, which makes it less likely that a changed document reuses
    // stale cells. The cells are recomputed from the workbook the caller just decoded.
    if (notes.size != document.size() || notes.hash != hash) {
        notes.hash = hash;
        notes.size = document.size();
        notes.cells = ProjectInfoFill::noteCells(workbook);
    }
    return notes.cells;
}

quint64 AutomaticStepCache::nodesRevision(const DbConnection &db) const
{
    return TableRevisions::revision(db, NodesTable);
}

// The caller samples nodesRevision() before its own store and passes it here. Example: the cache
// holds 4 and the caller sampled 4; after the store the revision is 5 and the cache adopts 5,
// keeping its children. Had the cache held 3, nothing changes and the next sequenceNumber()
// re-reads.
void AutomaticStepCache::keepNodesAfterOwnStore(const DbConnection &db, quint64 revisionBefore)
{
    if (m_db == &db && revisionBefore == m_nodesRevision && !TableRevisions::inTransaction(db))
        m_nodesRevision = TableRevisions::revision(db, NodesTable);
}

} // namespace tessel
