/*
 * Reads and rewrites the numbering runs stored in zl_CellBhSet for one node. runs() fills a list
 * from a distinct select ordered by sheet and then by stored position. replace() deletes the
 * node's rows and inserts the new list inside one DbTransaction, numbering the runs from 1 by
 * their list position.
 */
#include "core/table/NumberingStore.h"

#include "core/store/DbConnection.h"

#include <QSqlQuery>

namespace tessel {

bool NumberingStore::runs(const DbConnection &db, const QString &nodeId, QList<NumberingRun> &runs)
{
    // Cleared first, so a failed select leaves the list empty rather than holding the caller's old
    // runs.
    runs.clear();
    QSqlQuery query;
    if (!db.select(
            query,
            QStringLiteral("select distinct cbse_IOrder, cbse_Sheet, cbse_Row, cbse_StartCol, cbse_BhNum, "
                           "cbse_BhLen from zl_CellBhSet where cbse_ManagerInfoID = ? "
                           "order by cbse_Sheet, cbse_IOrder"),
            {nodeId}))
        return false;
    while (query.next()) {
        NumberingRun run;
        // Column 0 is cbse_IOrder, selected first; the other columns follow the field order of
        // NumberingRun.
        run.order = query.value(0).toInt();
        run.sheet = query.value(1).toInt();
        run.row = query.value(2).toInt();
        run.startCol = query.value(3).toInt();
        run.cells = query.value(4).toInt();
        run.width = query.value(5).toInt();
        runs << run;
    }
    return true;
}

bool NumberingStore::replace(DbConnection &db, const QString &nodeId, const QList<NumberingRun> &runs,
                             QString *error)
{
    DbTransaction transaction(db);
    bool ok = transaction.isActive() &&
              db.execute(QStringLiteral("delete from zl_CellBhSet where cbse_ManagerInfoID = ?"), {nodeId});
    // The loop stops at the first failed statement; ok then stays false, so the transaction is not
    // committed.
    for (qsizetype i = 0; ok && i < runs.size(); ++i) {
        const NumberingRun &run = runs.at(i);
        // run.order is not written: the stored position is i + 1, so a list [A, B] stores A as 1
        // and B as 2 whatever their order fields held.
        ok =
            db.execute(QStringLiteral("insert into zl_CellBhSet(cbse_ManagerInfoID, cbse_IOrder, cbse_Sheet, "
                                      "cbse_Row, cbse_StartCol, cbse_BhNum, cbse_BhLen) "
                                      "values (?, ?, ?, ?, ?, ?, ?)"),
                       {nodeId, int(i) + 1, run.sheet, run.row, run.startCol, run.cells, run.width});
    }
    if (ok && transaction.commit())
        return true;
    // Also reached when only the commit fails; lastError() then describes that failure.
    if (error)
        *error = db.lastError();
    return false;
}

} // namespace tessel
