/*
 * Looks up and writes the drawing BLOB of one cell in zl_AutoCADInfo, keyed by node id, sheet,
 * column and row. store first checks whether the record exists, then either updates its content or
 * inserts a new record, and reports which through created.
 */
#include "core/table/DrawingStore.h"

#include "core/store/DbConnection.h"

#include <QSqlQuery>

namespace tessel {

namespace {

// The four placeholders take the key in the order params gives it: node id, sheet, column, row.
const QString Where =
    QStringLiteral(" where acif_ManagerInfoID = ? and acif_Sheet = ? and acif_Col = ? and acif_Row = ?");

QVariantList params(const DrawingStore::Key &key)
{
    return {key.nodeId, key.sheet, key.col, key.row};
}

} // namespace

bool DrawingStore::exists(const Key &key) const
{
    return m_db.scalar(QStringLiteral("select count(*) from zl_AutoCADInfo") + Where, params(key)).toInt() >
           0;
}

std::optional<QByteArray> DrawingStore::content(const Key &key) const
{
    QSqlQuery query;
    if (!m_db.select(query, QStringLiteral("select acif_Content from zl_AutoCADInfo") + Where, params(key)) ||
        !query.next())
        return std::nullopt;
    return query.value(0).toByteArray();
}

bool DrawingStore::store(const Key &key, const QByteArray &content, bool *created)
{
    const bool update = exists(key);
    if (created)
        *created = !update;
    if (update)
        return m_db.execute(QStringLiteral("update zl_AutoCADInfo set acif_Content = ?") + Where,
                            QVariantList{content} + params(key));
    return m_db.execute(
        QStringLiteral("insert into zl_AutoCADInfo(acif_ManagerInfoID, acif_Sheet, acif_Col, acif_Row, "
                       "acif_Content) values(?, ?, ?, ?, ?)"),
        params(key) + QVariantList{content});
}

} // namespace tessel
