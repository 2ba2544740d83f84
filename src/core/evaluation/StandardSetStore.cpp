/*
 * Reads and writes one node's rows of `zl_StandardSet`, and the node's GB switch through
 * NodeStore. Reads go through the const connection `m_read`, and `rowFrom` maps each result column
 * by its position into an optional field, so NULL or unreadable values stay empty. Writes go
 * through `m_db`, which only the non-const constructor sets, and a failed write copies the
 * connection's error into `m_error`. Node and row identifiers are upper-cased both when bound into
 * statements and when read back. `renumber` and `replaceAll` run inside a DbTransaction and return
 * before commit as soon as a statement fails.
 */
#include "core/evaluation/StandardSetStore.h"

#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"

#include <QSqlQuery>
#include <QVariant>

namespace tessel {

namespace {

// The select order here is the index order `rowFrom` reads (0 is the row id, 20 is PDCol), so
// adding or moving a column means renumbering every index there; the trailing space lets callers
// append a where clause directly.
const QString Columns = QStringLiteral(
    "select stse_StandardSetID, stse_ManagerInfoID, stse_Iorder, stse_GroupRow, stse_GroupCol, "
    "stse_SheetIndex, "
    "stse_Row, stse_StartCol, stse_EndCol, stse_GBRate, stse_QBRate, stse_ErrRate, stse_GBOver, stse_QBOver, "
    "stse_GBHyper, stse_GBUnder, stse_QBHyper, stse_QBUnder, stse_Unit, stse_PDRow, stse_PDCol "
    "from zl_StandardSet ");

// NULL and a value that does not convert to a number both come back empty, so a text in a numeric
// column reads as "no value" rather than as 0.
std::optional<double> doubleAt(const QSqlQuery &query, int column)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// Whole-number columns may hold a fraction written by another program; it reads rounded.
std::optional<int> intAt(const QSqlQuery &query, int column)
{
    // For example, a stored 2.4 reads as 2 and a stored 2.5 reads as 3.
    const std::optional<double> number = doubleAt(query, column);
    return number ? std::optional<int>(qRound(*number)) : std::nullopt;
}

// An empty optional binds as a null QVariant, so the statement writes NULL and keeps NULL apart
// from 0.
template <typename T> QVariant bound(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

StandardSetRow rowFrom(const QSqlQuery &query)
{
    StandardSetRow row;
    // Upper-casing here makes the read identifiers equal to the upper-cased ones that `update`,
    // `remove` and the other writes bind.
    row.id = query.value(0).toString().toUpper();
    row.nodeId = query.value(1).toString().toUpper();
    row.order = intAt(query, 2);
    row.groupRow = intAt(query, 3);
    row.groupCol = intAt(query, 4);
    row.sheet = intAt(query, 5);
    row.row = intAt(query, 6);
    row.startCol = intAt(query, 7);
    row.endCol = intAt(query, 8);
    row.gbRate = doubleAt(query, 9);
    row.qbRate = doubleAt(query, 10);
    row.errRate = doubleAt(query, 11);
    row.gbOver = doubleAt(query, 12);
    row.qbOver = doubleAt(query, 13);
    row.gbHyper = doubleAt(query, 14);
    row.gbUnder = doubleAt(query, 15);
    row.qbHyper = doubleAt(query, 16);
    row.qbUnder = doubleAt(query, 17);
    row.unit = intAt(query, 18);
    row.pdRow = intAt(query, 19);
    row.pdCol = intAt(query, 20);
    return row;
}

} // namespace

StandardSetStore::StandardSetStore(DbConnection &db) : m_db(&db), m_read(db) {}

// This constructor leaves `m_db` null, so a store built this way can only read; every write
// asserts `m_db`.
StandardSetStore::StandardSetStore(const DbConnection &db) : m_read(db) {}

bool StandardSetStore::read(const QString &sql, const QVariantList &params, QList<StandardSetRow> &rows) const
{
    // The list is cleared first, so on a failed select the caller gets no rows and `lastError()`
    // holds the reason.
    rows.clear();
    QSqlQuery query;
    if (!m_read.select(query, sql, params)) {
        m_error = m_read.lastError();
        return false;
    }
    while (query.next())
        rows << rowFrom(query);
    return true;
}

bool StandardSetStore::load(const QString &nodeId, QList<StandardSetRow> &rows) const
{
    return read(Columns +
                    QStringLiteral("where stse_ManagerInfoID = ? order by stse_Iorder, stse_Unit, stse_Row"),
                {nodeId.toUpper()}, rows);
}

bool StandardSetStore::partyRows(const QString &nodeId, Party party, QList<StandardSetRow> &rows) const
{
    // A NULL unit is the construction unit's, as the editor shows it.
    return read(Columns + QStringLiteral("where coalesce(stse_Unit, 0) = ? and stse_ManagerInfoID = ? "
                                         "order by stse_SheetIndex, stse_Row"),
                {static_cast<int>(party), nodeId.toUpper()}, rows);
}

bool StandardSetStore::nodeIds(QSet<QString> &ids) const
{
    ids.clear();
    QSqlQuery query;
    if (!m_read.select(query, QStringLiteral("select distinct stse_ManagerInfoID from zl_StandardSet"))) {
        m_error = m_read.lastError();
        return false;
    }
    while (query.next())
        ids.insert(query.value(0).toString().toUpper());
    return true;
}

// When `row.id` is empty, the new identifier is written back into `row`, so the caller can find
// the row later; a given identifier is stored as it is.
bool StandardSetStore::insert(StandardSetRow &row)
{
    Q_ASSERT(m_db);
    if (row.id.isEmpty())
        row.id = ShellUtils::newId();
    const bool ok = m_db->execute(
        QStringLiteral("insert into zl_StandardSet (stse_StandardSetID, stse_ManagerInfoID, stse_Iorder, "
                       "stse_GroupRow, stse_GroupCol, stse_SheetIndex, stse_Row, stse_StartCol, stse_EndCol, "
                       "stse_GBRate, stse_QBRate, stse_ErrRate, stse_GBOver, stse_QBOver, stse_GBHyper, "
                       "stse_GBUnder, stse_QBHyper, stse_QBUnder, stse_Unit, stse_PDRow, stse_PDCol) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {row.id,
         row.nodeId.toUpper(),
         bound(row.order),
         bound(row.groupRow),
         bound(row.groupCol),
         bound(row.sheet),
         bound(row.row),
         bound(row.startCol),
         bound(row.endCol),
         bound(row.gbRate),
         bound(row.qbRate),
         bound(row.errRate),
         bound(row.gbOver),
         bound(row.qbOver),
         bound(row.gbHyper),
         bound(row.gbUnder),
         bound(row.qbHyper),
         bound(row.qbUnder),
         bound(row.unit),
         bound(row.pdRow),
         bound(row.pdCol)});
    if (!ok)
        m_error = m_db->lastError();
    return ok;
}

// This returns false so that callers can write `ok || fail()`; without a writable connection,
// `m_error` keeps its earlier text.
bool StandardSetStore::fail()
{
    if (m_db)
        m_error = m_db->lastError();
    return false;
}

bool StandardSetStore::update(const StandardSetRow &row)
{
    Q_ASSERT(m_db);
    // The existence check comes first so that a row deleted elsewhere gets its own message instead
    // of an update that changes nothing and still succeeds; an invalid result means the count
    // query itself failed.
    const QVariant found = m_read.scalar(
        QStringLiteral(
            "select count(*) from zl_StandardSet where stse_ManagerInfoID = ? and stse_StandardSetID = ?"),
        {row.nodeId.toUpper(), row.id.toUpper()});
    if (!found.isValid())
        return fail();
    if (found.toInt() == 0) {
        m_error = QStringLiteral("该行学习数据已不存在");
        return false;
    }
    // `stse_Iorder` is not among the set columns, so a row's order changes only through `renumber`
    // or `replaceAll`.
    const bool ok = m_db->execute(
        QStringLiteral(
            "update zl_StandardSet set stse_GroupRow = ?, stse_GroupCol = ?, stse_SheetIndex = ?, "
            "stse_Row = ?, stse_StartCol = ?, stse_EndCol = ?, stse_GBRate = ?, stse_QBRate = ?, "
            "stse_ErrRate = ?, stse_GBOver = ?, stse_QBOver = ?, stse_GBHyper = ?, stse_GBUnder = ?, "
            "stse_QBHyper = ?, stse_QBUnder = ?, stse_Unit = ?, stse_PDRow = ?, stse_PDCol = ? "
            "where stse_ManagerInfoID = ? and stse_StandardSetID = ?"),
        {bound(row.groupRow), bound(row.groupCol), bound(row.sheet),     bound(row.row),
         bound(row.startCol), bound(row.endCol),   bound(row.gbRate),    bound(row.qbRate),
         bound(row.errRate),  bound(row.gbOver),   bound(row.qbOver),    bound(row.gbHyper),
         bound(row.gbUnder),  bound(row.qbHyper),  bound(row.qbUnder),   bound(row.unit),
         bound(row.pdRow),    bound(row.pdCol),    row.nodeId.toUpper(), row.id.toUpper()});
    return ok || fail();
}

bool StandardSetStore::remove(const QString &nodeId, const QString &id)
{
    Q_ASSERT(m_db);
    return m_db->execute(
               QStringLiteral(
                   "delete from zl_StandardSet where stse_ManagerInfoID = ? and stse_StandardSetID = ?"),
               {nodeId.toUpper(), id.toUpper()}) ||
           fail();
}

bool StandardSetStore::setGroupPosition(const QString &nodeId, const QStringList &ids, int row, int col)
{
    Q_ASSERT(m_db);
    // An empty list runs no statement and counts as success.
    if (ids.isEmpty())
        return true;
    QStringList marks;
    QVariantList params{row, col, nodeId.toUpper()};
    // One placeholder is added per identifier after the three fixed parameters; for example, two
    // ids give "in (?,?)" with the parameters row, col, node, id1, id2.
    for (const QString &id : ids) {
        marks << QStringLiteral("?");
        params << id.toUpper();
    }
    return m_db->execute(QStringLiteral("update zl_StandardSet set stse_GroupRow = ?, stse_GroupCol = ? "
                                        "where stse_ManagerInfoID = ? and stse_StandardSetID in (%1)")
                             .arg(marks.join(u',')),
                         params) ||
           fail();
}

bool StandardSetStore::renumber(const QString &nodeId, const QStringList &ids)
{
    Q_ASSERT(m_db);
    DbTransaction transaction(*m_db);
    if (!transaction.isActive())
        return fail();
    // The order is the 1-based place in `ids`: ids a, b, c get 1, 2 and 3. An id that matches no
    // row updates nothing and does not fail.
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (!m_db->execute(QStringLiteral("update zl_StandardSet set stse_Iorder = ? "
                                          "where stse_ManagerInfoID = ? and stse_StandardSetID = ?"),
                           {int(i + 1), nodeId.toUpper(), ids.at(i).toUpper()}))
            return fail();
    return transaction.commit() || fail();
}

bool StandardSetStore::replaceAll(const QString &nodeId, QList<StandardSetRow> &rows)
{
    Q_ASSERT(m_db);
    // The work is done on a copy, so `rows` is written back only after the commit succeeds.
    QList<StandardSetRow> stored = rows;
    DbTransaction transaction(*m_db);
    if (!transaction.isActive())
        return fail();
    // Every existing row of the node is deleted first; the rows are then inserted with new
    // identifiers, so an old identifier no longer matches any row after this.
    if (!m_db->execute(QStringLiteral("delete from zl_StandardSet where stse_ManagerInfoID = ?"),
                       {nodeId.toUpper()}))
        return fail();
    for (qsizetype i = 0; i < stored.size(); ++i) {
        StandardSetRow &row = stored[i];
        row.id = ShellUtils::newId();
        row.nodeId = nodeId.toUpper();
        row.order = int(i + 1);
        // `insert` has already set `m_error`, so this returns false without calling `fail()`.
        if (!insert(row))
            return false;
    }
    if (!transaction.commit())
        return fail();
    rows = stored;
    return true;
}

bool StandardSetStore::isGB(const QString &nodeId) const
{
    // No row or a failed read: GB.
    return NodeStore(m_read).isNational(nodeId).value_or(true);
}

bool StandardSetStore::setGB(const QString &nodeId, bool gb)
{
    Q_ASSERT(m_db);
    // The switch is written through NodeStore on the writable connection, and the connection's
    // error is copied into `m_error` when the write fails.
    const bool ok = NodeStore(*m_db).setNational(nodeId, gb);
    if (!ok)
        m_error = m_db->lastError();
    return ok;
}

} // namespace tessel
