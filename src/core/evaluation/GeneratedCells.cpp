/*
 * Keeps, for each node, a list of sheet and cell positions in the zl_GeneratedCell table, which is
 * created on the first replace. All writes go through `replace`, `clear` and `retyped`; `cells`,
 * `holdsGenerated` and `markedNodes` read the table. Every function except `replace` treats a
 * missing table as "no marks", so reads never fail and deletions succeed when the table does not
 * exist yet.
 */
#include "core/evaluation/GeneratedCells.h"

#include "core/store/DbConnection.h"

#include <QSqlQuery>
#include <QVariant>

namespace tessel {

const QString GeneratedCells::Table = QStringLiteral("zl_GeneratedCell");

bool GeneratedCells::ensureTable(DbConnection &db)
{
    // Checks first, so later calls issue no DDL; the index keeps per-node lookups and deletes off
    // a full scan.
    if (db.hasTable(Table))
        return true;
    return db.execute(
               QStringLiteral("create table if not exists zl_GeneratedCell(gece_ManagerInfoID char(36), "
                              "gece_Sheet integer, gece_Row integer, gece_Col integer)")) &&
           db.execute(QStringLiteral("create index if not exists zl_GeneratedCell_Node on "
                                     "zl_GeneratedCell(gece_ManagerInfoID)"));
}

bool GeneratedCells::replace(DbConnection &db, const QString &nodeId, const QList<GeneratedCell> &cells)
{
    // Old marks of the node are deleted before inserting, so a list repeated by the caller does
    // not pile up rows. An empty list just clears the node.
    if (!ensureTable(db) ||
        !db.execute(QStringLiteral("delete from zl_GeneratedCell where gece_ManagerInfoID = ?"), {nodeId}))
        return false;
    // Stops at the first failed insert and returns false; rows inserted before it stay unless the
    // caller's transaction undoes them.
    for (const GeneratedCell &cell : cells)
        if (!db.execute(
                QStringLiteral("insert into zl_GeneratedCell(gece_ManagerInfoID, gece_Sheet, gece_Row, "
                               "gece_Col) values (?, ?, ?, ?)"),
                {nodeId, cell.sheet, cell.row, cell.col}))
            return false;
    return true;
}

bool GeneratedCells::clear(DbConnection &db, const QString &nodeId)
{
    if (!db.hasTable(Table))
        return true;
    return db.execute(QStringLiteral("delete from zl_GeneratedCell where gece_ManagerInfoID = ?"), {nodeId});
}

bool GeneratedCells::retyped(DbConnection &db, const QString &nodeId, int sheet, const CellRange &range)
{
    if (!db.hasTable(Table))
        return true;
    // Removes only the marks inside the retyped rectangle, bounds included: range rows 2..4 and
    // columns 1..3 on sheet 0 delete at most nine marks.
    return db.execute(
        QStringLiteral("delete from zl_GeneratedCell where gece_ManagerInfoID = ? and gece_Sheet = ? "
                       "and gece_Row between ? and ? and gece_Col between ? and ?"),
        {nodeId, sheet, range.row1, range.row2, range.col1, range.col2});
}

QList<GeneratedCell> GeneratedCells::cells(const DbConnection &db, const QString &nodeId)
{
    QList<GeneratedCell> result;
    QSqlQuery query;
    // A missing table or a failed select both give an empty list.
    if (!db.hasTable(Table) ||
        !db.select(query,
                   QStringLiteral("select gece_Sheet, gece_Col, gece_Row from zl_GeneratedCell where "
                                  "gece_ManagerInfoID = ? order by gece_Sheet, gece_Row, gece_Col"),
                   {nodeId}))
        return result;
    while (query.next())
        result.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
    return result;
}

bool GeneratedCells::holdsGenerated(const DbConnection &db, const QString &nodeId)
{
    // False without the table, so a node is never reported as holding marks before any were
    // recorded.
    return db.hasTable(Table) &&
           db.scalar(QStringLiteral("select count(*) from zl_GeneratedCell where gece_ManagerInfoID = ?"),
                     {nodeId})
                   .toInt() > 0;
}

QSet<QString> GeneratedCells::markedNodes(const DbConnection &db)
{
    QSet<QString> nodes;
    QSqlQuery query;
    if (!db.hasTable(Table) ||
        !db.select(query, QStringLiteral("select distinct gece_ManagerInfoID from zl_GeneratedCell")))
        return nodes;
    while (query.next())
        nodes.insert(query.value(0).toString().toUpper());
    return nodes;
}

} // namespace tessel
