#include "core/store/NodeRows.h"

#include "core/store/DbConnection.h"

namespace tessel {

const QList<NodeRows::OwnedTable> &NodeRows::copiedTables()
{
    static const QList<OwnedTable> tables = {
        {QStringLiteral("zl_CellInfo"), QStringLiteral("clif_ManagerInfoID")},
        {QStringLiteral("zl_AutoCADInfo"), QStringLiteral("acif_ManagerInfoID")},
        {QStringLiteral("zl_PdInfoSet"), QStringLiteral("pise_ManagerInfoID")},
        {QStringLiteral("zl_PdResult"), QStringLiteral("pdre_ManagerInfoID")},
        {QStringLiteral("zl_StandardSet"), QStringLiteral("stse_ManagerInfoID")},
        {QStringLiteral("zl_CellBhSet"), QStringLiteral("cbse_ManagerInfoID")},
        // This program's own record of generated values; missing in files others wrote.
        {QStringLiteral("zl_GeneratedCell"), QStringLiteral("gece_ManagerInfoID")},
    };
    return tables;
}

bool NodeRows::copy(DbConnection &db, const QString &sourceId, const QString &targetId, QString *error)
{
    return copy(db, copiedTables(), sourceId, targetId, error);
}

bool NodeRows::copy(DbConnection &db, const QList<OwnedTable> &tables, const QString &sourceId,
                    const QString &targetId, QString *error)
{
    DbTransaction transaction(db);
    for (const OwnedTable &owned : tables) {
        const QStringList columns = db.columns(owned.table);
        if (columns.isEmpty())
            continue;
        // Column names come from the file's schema, so they are quoted.
        QStringList quoted;
        QStringList selected;
        for (const QString &column : columns) {
            quoted << DbConnection::quoteIdentifier(column);
            selected << (column.compare(owned.keyColumn, Qt::CaseInsensitive) == 0 ? QStringLiteral("?")
                                                                                   : quoted.last());
        }
        const QString sql = QStringLiteral("insert into %1(%2) select %3 from %1 where %4 = ?")
                                .arg(owned.table, quoted.join(u','), selected.join(u','), owned.keyColumn);
        if (!db.execute(sql, {targetId, sourceId})) {
            if (error)
                *error = db.lastError();
            return false;
        }
    }
    return transaction.commit();
}

bool NodeRows::replace(DbConnection &db, const QString &sourceId, const QString &targetId, QString *error)
{
    DbTransaction transaction(db);
    for (const OwnedTable &owned : copiedTables()) {
        if (!db.hasTable(owned.table))
            continue;
        if (!db.execute(QStringLiteral("delete from %1 where %2 = ?").arg(owned.table, owned.keyColumn), {targetId})) {
            if (error)
                *error = db.lastError();
            return false;
        }
    }
    return copy(db, sourceId, targetId, error) && transaction.commit();
}

void NodeRows::remove(DbConnection &db, const QString &nodeId)
{
    static const QList<OwnedTable> deleted = {
        {QStringLiteral("zl_CellInfo"), QStringLiteral("clif_ManagerInfoID")},
        {QStringLiteral("zl_AutoCADInfo"), QStringLiteral("acif_ManagerInfoID")},
        {QStringLiteral("zl_PdInfoSet"), QStringLiteral("pise_ManagerInfoID")},
        {QStringLiteral("zl_PdResult"), QStringLiteral("pdre_ManagerInfoID")},
        {QStringLiteral("zl_StandardSet"), QStringLiteral("stse_ManagerInfoID")},
        {QStringLiteral("zl_GeneratedCell"), QStringLiteral("gece_ManagerInfoID")},
    };
    for (const OwnedTable &owned : deleted)
        db.execute(QStringLiteral("delete from %1 where %2 = ?").arg(owned.table, owned.keyColumn), {nodeId});
}

} // namespace tessel
