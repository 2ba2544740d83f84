#pragma once

#include "core/store/NodeRow.h"
#include "core/table/NumberingRun.h"
#include "core/table/ProjectInfoFill.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tessel {

class DbConnection;
class Workbook;

/**
 * What the automatic steps of showing a table read from the project: the project's values (for
 * the project-information substitution), the numbering runs of nodes and the visible children of
 * parents (for a table's number). Reading them costs more than the steps themselves, so they are
 * kept and read again only when their table changed: each part remembers the connection's
 * revision of its table (TableRevisions) and is dropped when it moves. A read that fails, or that
 * is made inside a transaction, is not kept.
 */
class AutomaticStepCache
{
public:
    // The project's values by name and identifier; empty when they cannot be read.
    const ProjectInfoFill::Values &projectValues(const DbConnection &db);
    // The node's numbering runs; false (and no runs) when they cannot be read.
    bool runs(const DbConnection &db, const QString &nodeId, QList<NumberingRun> &runs);
    // The table's place among the visible children of `parentId` (DocumentAccess's rule).
    int sequenceNumber(const DbConnection &db, const QString &nodeId, const QString &parentId);

    // The cells of the node's document whose notes may name a project field: found by walking
    // `workbook` (just decoded from `document`) the first time, kept while the document stays the
    // same.
    const QList<ProjectInfoFill::NoteCell> &noteCells(const QString &nodeId, const QByteArray &document,
                                                      const Workbook &workbook);

    // The tree's rows changed only in ways no sequence number depends on (a document stored back):
    // when the kept children were current before, they stay current.
    quint64 nodesRevision(const DbConnection &db) const;
    void keepNodesAfterOwnStore(const DbConnection &db, quint64 revisionBefore);

    void clear();
    // Reads from the database, for tests.
    int reads() const { return m_reads; }

private:
    bool current(const DbConnection &db, quint64 &kept, const QString &table);

    const DbConnection *m_db = nullptr;
    quint64 m_valuesRevision = 0;
    bool m_valuesRead = false;
    ProjectInfoFill::Values m_values;
    quint64 m_runsRevision = 0;
    QHash<QString, QList<NumberingRun>> m_runs;
    quint64 m_nodesRevision = 0;
    QHash<QString, QList<NodeRow>> m_children;
    struct DocumentNotes
    {
        size_t hash = 0;
        qsizetype size = -1;
        QList<ProjectInfoFill::NoteCell> cells;
    };
    QHash<QString, DocumentNotes> m_notes;
    int m_reads = 0;
};

} // namespace tessel
