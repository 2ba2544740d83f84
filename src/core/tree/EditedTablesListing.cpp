#include "core/tree/EditedTablesListing.h"

#include "core/store/DbConnection.h"
#include "core/tree/AncestorChain.h"

#include <QHash>

namespace tessel {

bool EditedTablesListing::list(const DbConnection &db, const QDate &from, const QDate &to, Order order,
                               QList<Row> *rows, QString *error)
{
    if (!from.isValid() || !to.isValid()) {
        if (error)
            *error = QStringLiteral("invalid date");
        return false;
    }
    // The upper bound is the start of the next day, so "2024-05-01 16:30:00" is in 2024-05-01.
    const QString sql =
        QStringLiteral(
            "select main_EditDate, main_Name, main_ManagerInfoID, main_ParentID, main_IdxCode, main_Type, "
            "main_Flag from zl_ManagerInfo where main_IsShow <> 0 and main_Type = 2 and "
            "main_EditDate >= ? and main_EditDate < ? order by ") +
        (order == Order::NewestFirst ? QStringLiteral("main_EditDate desc, main_IdxCode")
                                     : QStringLiteral("main_IdxCode"));
    QSqlQuery query;
    if (!db.select(query, sql, {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)})) {
        if (error)
            *error = db.lastError();
        return false;
    }
    QList<Row> found;
    QStringList codes;
    while (query.next()) {
        Row row;
        row.editDate = query.value(0).toString();
        row.name = query.value(1).toString();
        row.id = query.value(2).toString().toUpper();
        row.parentId = query.value(3).toString().toUpper();
        row.idxCode = query.value(4).toString();
        row.type = query.value(5).toInt();
        row.flag = query.value(6).toInt();
        codes << row.idxCode;
        found << row;
    }
    QHash<QString, QString> chains;
    if (!AncestorChain::resolve(db, codes, &chains, error))
        return false;
    for (Row &row : found)
        row.chain = chains.value(row.idxCode);
    *rows = found;
    return true;
}

} // namespace tessel
