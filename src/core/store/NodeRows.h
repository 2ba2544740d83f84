#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

class DbConnection;

/**
 * The rows a node owns in the per-table data tables (bindings, drawings, evaluation layout and
 * results, standard sets, numbering): copied when a node is cloned or pasted, deleted with it.
 */
class NodeRows
{
public:
    struct OwnedTable
    {
        QString table;
        QString keyColumn;
        // A column that names the row itself (a standard set's own ID): a copy gets a new one,
        // so two copies of a node never share a row identity.
        QString identityColumn = {};
    };
    // The tables copied with a node, in copy order.
    static const QList<OwnedTable> &copiedTables();

    // Copies every row of `sourceId` to `targetId` in one transaction. A table whose columns
    // cannot be read is skipped; the first failing statement undoes the whole copy.
    static bool copy(DbConnection &db, const QString &sourceId, const QString &targetId,
                     QString *error = nullptr);
    // The same for some of those tables only (paste takes bindings and drawings alone).
    static bool copy(DbConnection &db, const QList<OwnedTable> &tables, const QString &sourceId,
                     const QString &targetId, QString *error = nullptr);
    // The same from a database attached to `db` under `sourceSchema` (DbConnection::attach): the
    // columns both tables have, in the source's order; a table missing on either side is skipped.
    static bool copyFromAttached(DbConnection &db, const QString &sourceSchema,
                                 const QList<OwnedTable> &tables, const QString &sourceId,
                                 const QString &targetId, QString *error = nullptr);
    // Re-fill: every row the target has in the copied tables (numbering included) is replaced by
    // the source's, in one transaction.
    static bool replace(DbConnection &db, const QString &sourceId, const QString &targetId,
                        QString *error = nullptr);
    // Deletes the node's bindings, drawings, evaluation layout, results and standard sets.
    // Numbering and report-form settings stay, as stored files expect. False when a delete failed
    // (a table the file lacks is skipped).
    static bool remove(DbConnection &db, const QString &nodeId);
};

} // namespace tessel
