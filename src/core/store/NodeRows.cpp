/*
 * Copies, replaces and deletes the rows that other tables keep for each node, keyed by a node-ID
 * column. copy, copyFromAttached and replace all end in copyTables, which builds one insert…select
 * per table from the column lists read at run time. It binds the target ID in place of the key
 * column and lets the engine make a new ID for any identity column. Everything runs inside a
 * DbTransaction, which becomes a nested savepoint when a caller already holds one. A failing
 * statement returns early, so the transaction's destructor undoes every table copied so far.
 */
#include "core/store/NodeRows.h"

#include "core/store/DbConnection.h"

namespace tessel {

const QList<NodeRows::OwnedTable> &NodeRows::copiedTables()
{
    // Built once, on first use. The list order is the order in which tables are copied.
    static const QList<OwnedTable> tables = {
        {QStringLiteral("zl_CellInfo"), QStringLiteral("clif_ManagerInfoID")},
        {QStringLiteral("zl_AutoCADInfo"), QStringLiteral("acif_ManagerInfoID")},
        {QStringLiteral("zl_PdInfoSet"), QStringLiteral("pise_ManagerInfoID")},
        {QStringLiteral("zl_PdResult"), QStringLiteral("pdre_ManagerInfoID")},
        {QStringLiteral("zl_StandardSet"), QStringLiteral("stse_ManagerInfoID"),
         QStringLiteral("stse_StandardSetID")},
        {QStringLiteral("zl_CellBhSet"), QStringLiteral("cbse_ManagerInfoID")},
        // This program's own record of generated values; missing in files others wrote.
        {QStringLiteral("zl_GeneratedCell"), QStringLiteral("gece_ManagerInfoID")},
    };
    return tables;
}

namespace {

// A new upper-case GUID text made by the engine for each copied row, so a whole table copies in
// one statement.
const QString NewIdExpression =
    QStringLiteral("(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || "
                   "hex(randomblob(2)) || '-' || hex(randomblob(6)))");

// One statement per table: every row of the source node under the target's ID. `schema` empty
// copies inside the main database.
bool copyTables(DbConnection &db, const QString &schema, const QList<NodeRows::OwnedTable> &tables,
                const QString &sourceId, const QString &targetId, QString *error)
{
    DbTransaction transaction(db);
    for (const NodeRows::OwnedTable &owned : tables) {
        // A table missing from the main database yields no columns and is skipped below.
        QStringList columns = db.columns(owned.table);
        if (!schema.isEmpty()) {
            // With an attached source, only the source's columns that the main table also has are
            // kept, in the source's order and compared case-insensitively, so a column added on
            // either side does not break the insert.
            const QStringList target = columns;
            columns.clear();
            for (const QString &column : db.columns(schema, owned.table))
                if (target.contains(column, Qt::CaseInsensitive))
                    columns << column;
        }
        if (columns.isEmpty())
            continue;
        // Column names come from the file's schema, so they are quoted.
        QStringList quoted;
        QStringList selected;
        for (const QString &column : columns) {
            quoted << DbConnection::quoteIdentifier(column);
            // The key column's value becomes the first "?" (the target ID), and the where clause
            // holds the second, which is why targetId comes before sourceId in the bound list. For
            // example, with zl_StandardSet's columns stse_StandardSetID, stse_ManagerInfoID, c,
            // the select list is NewIdExpression, ?, "c".
            if (column.compare(owned.keyColumn, Qt::CaseInsensitive) == 0)
                selected << QStringLiteral("?");
            else if (!owned.identityColumn.isEmpty() &&
                     column.compare(owned.identityColumn, Qt::CaseInsensitive) == 0)
                selected << NewIdExpression;
            else
                selected << quoted.last();
        }
        // The source table is always named with its schema, while the insert always goes into
        // main, so a copy inside one file and a copy across files use the same statement shape.
        const QString from = (schema.isEmpty() ? QStringLiteral("main") : schema) + u'.' + owned.table;
        const QString sql =
            QStringLiteral("insert into main.%1(%2) select %3 from %4 where %5 = ?")
                .arg(owned.table, quoted.join(u','), selected.join(u','), from, owned.keyColumn);
        // Each table's insert emits modified through execute.
        if (!db.execute(sql, {targetId, sourceId})) {
            if (error)
                *error = db.lastError();
            return false;
        }
    }
    // Commit runs only after every table succeeded. Nested inside replace's transaction, it only
    // releases this savepoint.
    return transaction.commit();
}

} // namespace

bool NodeRows::copy(DbConnection &db, const QString &sourceId, const QString &targetId, QString *error)
{
    return copy(db, copiedTables(), sourceId, targetId, error);
}

bool NodeRows::copy(DbConnection &db, const QList<OwnedTable> &tables, const QString &sourceId,
                    const QString &targetId, QString *error)
{
    return copyTables(db, QString(), tables, sourceId, targetId, error);
}

bool NodeRows::copyFromAttached(DbConnection &db, const QString &sourceSchema,
                                const QList<OwnedTable> &tables, const QString &sourceId,
                                const QString &targetId, QString *error)
{
    // An empty schema would make copyTables copy inside the main database, so it is refused here
    // instead.
    if (sourceSchema.isEmpty()) {
        if (error)
            *error = QStringLiteral("no source database");
        return false;
    }
    return copyTables(db, sourceSchema, tables, sourceId, targetId, error);
}

bool NodeRows::replace(DbConnection &db, const QString &sourceId, const QString &targetId, QString *error)
{
    DbTransaction transaction(db);
    for (const OwnedTable &owned : copiedTables()) {
        // Tables missing from the file are skipped here. copy skips them as well, because they
        // have no columns.
        if (!db.hasTable(owned.table))
            continue;
        if (!db.execute(QStringLiteral("delete from %1 where %2 = ?").arg(owned.table, owned.keyColumn), {targetId})) {
            if (error)
                *error = db.lastError();
            return false;
        }
    }
    // copy's transaction nests inside this one. If it fails, the early return leaves this
    // transaction uncommitted, so its destructor also rolls back the deletes.
    return copy(db, sourceId, targetId, error) && transaction.commit();
}

bool NodeRows::remove(DbConnection &db, const QString &nodeId)
{
    // zl_CellBhSet is in copiedTables but not here, so its rows outlive the node. Standard sets
    // are deleted by key alone, without an identity column.
    static const QList<OwnedTable> deleted = {
        {QStringLiteral("zl_CellInfo"), QStringLiteral("clif_ManagerInfoID")},
        {QStringLiteral("zl_AutoCADInfo"), QStringLiteral("acif_ManagerInfoID")},
        {QStringLiteral("zl_PdInfoSet"), QStringLiteral("pise_ManagerInfoID")},
        {QStringLiteral("zl_PdResult"), QStringLiteral("pdre_ManagerInfoID")},
        {QStringLiteral("zl_StandardSet"), QStringLiteral("stse_ManagerInfoID")},
        {QStringLiteral("zl_GeneratedCell"), QStringLiteral("gece_ManagerInfoID")},
    };
    bool ok = true;
    // No transaction wraps these deletes. Writing "execute && ok" keeps every delete running after
    // an earlier one failed, while ok remembers the failure.
    for (const OwnedTable &owned : deleted)
        if (db.hasTable(owned.table))
            ok = db.execute(QStringLiteral("delete from %1 where %2 = ?").arg(owned.table, owned.keyColumn),
                            {nodeId}) &&
                 ok;
    return ok;
}

} // namespace tessel
