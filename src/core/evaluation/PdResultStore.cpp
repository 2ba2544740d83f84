/*
 * Reads and writes the one `zl_PdResult` row keyed by a node id, through the connection's
 * `execute`, `scalar` and `select` helpers. `record` updates one party's verdict column in place,
 * or inserts a row when there is none, so the other party's column survives. `write` deletes and
 * then inserts inside a transaction to replace the row whole, and `remove` deletes it. `read`
 * fills a `PdResult` from the first matching row. Every method reports failure as false and leaves
 * the reason in the connection.
 */
#include "core/evaluation/PdResultStore.h"

#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"

#include <QSqlQuery>
#include <QVariant>

namespace tessel {

bool PdResultStore::record(DbConnection &db, const QString &nodeId, Party party, const QString &verdict,
                           const QString &capacity)
{
    // A node that cannot be found still gets its verdict stored; its code and name then go in as
    // empty strings.
    const std::optional<NodeRow> node = NodeStore(db).row(nodeId);
    const QString code = node ? node->code.trimmed() : QString();
    const QString name = node ? node->name : QString();
    // Only the column name depends on the party, and it is spliced in with `arg` because
    // placeholders bind values, not identifiers. Construction writes `pdre_SGDWResult` and any
    // other party writes `pdre_JLDWResult`.
    const QString column =
        party == Party::Construction ? QStringLiteral("pdre_SGDWResult") : QStringLiteral("pdre_JLDWResult");
    const QVariant exists =
        db.scalar(QStringLiteral("select count(*) from zl_PdResult where pdre_ManagerInfoID = ?"), {nodeId});
    // An invalid count means the query itself failed, which is different from a count of zero.
    if (!exists.isValid())
        return false;
    // The update rewrites code, name and amount but touches only this party's verdict column.
    if (exists.toInt() > 0)
        return db.execute(
            QStringLiteral("update zl_PdResult set pdre_Code = ?, pdre_Name = ?, pdre_Amount = ?, "
                           "%1 = ? where pdre_ManagerInfoID = ?")
                .arg(column),
            {code, name, capacity, verdict, nodeId});
    // The insert names only this party's column, so the other verdict column takes whatever the
    // table gives an omitted column.
    return db.execute(QStringLiteral("insert into zl_PdResult(pdre_ManagerInfoID, pdre_Code, pdre_Name, "
                                     "pdre_Amount, %1) values (?, ?, ?, ?, ?)")
                          .arg(column),
                      {nodeId, code, name, capacity, verdict});
}

bool PdResultStore::write(DbConnection &db, const QString &nodeId, const PdResult &result)
{
    // The delete and insert share one transaction; if either fails, the short-circuit skips
    // `commit` and the transaction is left uncommitted.
    DbTransaction transaction(db);
    return db.execute(QStringLiteral("delete from zl_PdResult where pdre_ManagerInfoID = ?"), {nodeId}) &&
           db.execute(
               QStringLiteral("insert into zl_PdResult(pdre_ManagerInfoID, pdre_Code, pdre_Name, "
                              "pdre_Amount, pdre_SGDWResult, pdre_JLDWResult) values (?, ?, ?, ?, ?, ?)"),
               {nodeId, result.code, result.name, result.amount, result.construction, result.supervision}) &&
           transaction.commit();
}

bool PdResultStore::remove(DbConnection &db, const QString &nodeId)
{
    // A node with no row still returns true, as long as the statement runs.
    return db.execute(QStringLiteral("delete from zl_PdResult where pdre_ManagerInfoID = ?"), {nodeId});
}

bool PdResultStore::read(const DbConnection &db, const QString &nodeId, PdResult &result)
{
    QSqlQuery query;
    // A failed query and a missing row both return false, and `result` is then left untouched.
    if (!db.select(
            query,
            QStringLiteral("select pdre_Code, pdre_Name, pdre_Amount, pdre_SGDWResult, pdre_JLDWResult "
                           "from zl_PdResult where pdre_ManagerInfoID = ?"),
            {nodeId}) ||
        !query.next())
        return false;
    // Columns are read by position, so they must stay in the order of the select list.
    result.code = query.value(0).toString();
    result.name = query.value(1).toString();
    result.amount = query.value(2).toString();
    result.construction = query.value(3).toString();
    result.supervision = query.value(4).toString();
    return true;
}

} // namespace tessel
