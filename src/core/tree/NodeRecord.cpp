/*
 * Reads rows of zl_ManagerInfo into NodeRecord values and writes new rows copied from existing
 * ones. read and below share one column list and one row mapper, so every record they return has
 * upper-cased identifiers and a level derived from its code. nextChild picks the order and code of
 * a new last child, and copyRow then inserts the copied row with those values bound in place of
 * the source's. The sibling helpers work out a node's sibling prefix and sibling parent from its
 * own code.
 */
#include "core/tree/NodeRecord.h"

#include "core/store/DbConnection.h"
#include "core/store/PositionCode.h"

#include <QSqlQuery>

namespace tessel {

namespace {
// The column order here is the index order fromQuery reads, so the two change together; a null
// main_IsShow reads as false.
const QString SelectRecord = QStringLiteral(
    "select main_ManagerInfoID, main_ParentID, main_IdxCode, main_Code, main_Name, main_Type, main_Flag, "
    "coalesce(main_IsShow, 0) <> 0 from zl_ManagerInfo ");

NodeRecord fromQuery(const QSqlQuery &query)
{
    NodeRecord record;
    // Identifiers are upper-cased here, as read also upper-cases the identifier it looks up.
    record.row.id = query.value(0).toString().toUpper();
    record.row.parentId = query.value(1).toString().toUpper();
    record.row.idxCode = query.value(2).toString();
    record.row.code = query.value(3).toString();
    record.row.name = query.value(4).toString();
    record.row.type = query.value(5).toInt();
    record.row.flag = query.value(6).toInt();
    record.row.visible = query.value(7).toBool();
    // The level is not stored; it follows from the length of the code.
    record.row.level = PositionCode::level(record.row.idxCode);
    return record;
}
} // namespace

bool NodeRecord::isTopLevel() const
{
    // A code no longer than one level's digits is top level: with three digits per level, 001 is
    // top level and 001004 is not.
    return row.idxCode.size() <= PositionCode::DigitsPerLevel;
}

QString NodeRecord::siblingPrefix() const
{
    // Dropping the last level gives the code the siblings extend: 001004 gives 001.
    return isTopLevel() ? QString() : row.idxCode.left(row.idxCode.size() - PositionCode::DigitsPerLevel);
}

QString NodeRecord::siblingParentId() const
{
    // Top-level siblings share PositionCode::RootParentId as parent; the others share this node's
    // stored parent.
    return isTopLevel() ? PositionCode::RootParentId : row.parentId;
}

bool NodeRecord::read(const DbConnection &db, const QString &id, NodeRecord &record)
{
    QSqlQuery query;
    // Returns false both when the select fails and when no row matches; record is left untouched
    // in either case.
    if (!db.select(query, SelectRecord + QStringLiteral("where main_ManagerInfoID = ?"), {id.toUpper()}) ||
        !query.next())
        return false;
    record = fromQuery(query);
    return true;
}

QList<NodeRecord> NodeRecord::below(const DbConnection &db, const QString &idxCode, bool withHidden)
{
    QList<NodeRecord> records;
    // An empty code would pass the prefix compare for every row, so it yields nothing instead.
    if (idxCode.isEmpty())
        return records;
    // A prefix compare instead of LIKE, so that nothing in a code acts as a wildcard.
    const QString sql = SelectRecord +
                        QStringLiteral("where length(main_IdxCode) > ? and substr(main_IdxCode, 1, ?) = ?") +
                        (withHidden ? QString() : QStringLiteral(" and main_IsShow <> 0")) +
                        QStringLiteral(" order by main_IdxCode");
    QSqlQuery query;
    // The code length is bound twice: length > n leaves out the node itself, and the first n
    // characters must equal the code. For example, 001 matches 001002 and 001002003 but neither
    // 001 nor 002001, and ordering by code gives tree order.
    if (!db.select(query, sql, {idxCode.size(), idxCode.size(), idxCode}))
        return records;
    while (query.next())
        records << fromQuery(query);
    return records;
}

bool NodeRecord::nextChild(const DbConnection &db, const QString &parentId, const QString &prefix, int *order,
                           QString *code, QString *error)
{
    // Example: if nextChildOrder yields 998, the new order is 999 and is accepted; 999 would give
    // 1000 and fail, leaving order and code unchanged.
    const int next = PositionCode::nextChildOrder(db, parentId) + 1;
    if (next > 999) {
        if (error)
            *error = QStringLiteral("a node holds at most 999 children");
        return false;
    }
    *order = next;
    *code = PositionCode::child(prefix, next);
    return true;
}

bool NodeRecord::copyRow(DbConnection &db, const QString &sourceId, const QHash<QString, QVariant> &replaced,
                         QString *error)
{
    // An empty column list means the table's schema could not be read, and nothing is inserted.
    const QStringList columns = db.columns(QStringLiteral("zl_ManagerInfo"));
    if (columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("zl_ManagerInfo cannot be read");
        return false;
    }
    // The replaced names are lower-cased once, so each schema column can be looked up without
    // regard to case.
    QHash<QString, QVariant> byLowerName;
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it)
        byLowerName.insert(it.key().toLower(), it.value());
    // Column names come from the file's schema, so they are quoted; replaced values are bound.
    QStringList quoted;
    QStringList selected;
    QVariantList params;
    // Example: columns A, B, C with B replaced give insert into zl_ManagerInfo(A,B,C) select A,?,C
    // from zl_ManagerInfo where main_ManagerInfoID = ? (with the names quoted) and params [B's
    // value]. Keys of replaced that name no column are ignored.
    for (const QString &column : columns) {
        quoted << DbConnection::quoteIdentifier(column);
        const auto it = byLowerName.constFind(column.toLower());
        if (it == byLowerName.cend()) {
            selected << quoted.last();
        } else {
            selected << QStringLiteral("?");
            params << it.value();
        }
    }
    // The source identifier binds the last ?, after the replaced values in column order.
    params << sourceId;
    const QString sql =
        QStringLiteral(
            "insert into zl_ManagerInfo(%1) select %2 from zl_ManagerInfo where main_ManagerInfoID = ?")
            .arg(quoted.join(u','), selected.join(u','));
    if (!db.execute(sql, params)) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // An insert-select whose source is missing succeeds and inserts no row, so the change count is
    // what shows that the source was not found.
    if (db.scalar(QStringLiteral("select changes()")).toInt() != 1) {
        if (error)
            *error = QStringLiteral("node not found: ") + sourceId;
        return false;
    }
    return true;
}

} // namespace tessel
