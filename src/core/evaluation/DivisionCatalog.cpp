/*
 * Read access to the three catalog tables. The static helpers map a CatalogLevel to its table and
 * column names: identity, order, code and name columns share one prefix per level. entriesUnder
 * builds its query from those names and filters codes by text prefix. subItemName looks up a
 * single name in the sub-item table.
 */
#include "core/evaluation/DivisionCatalog.h"

#include "core/store/DbConnection.h"

#include <QSqlQuery>
#include <QVariant>

namespace tessel {

// Division and SubDivision have their own tables. SubItem, and any value outside the enum, falls
// through to the sub-item table.
QString DivisionCatalog::table(CatalogLevel level)
{
    switch (level) {
    case CatalogLevel::Division:
        return QStringLiteral("zl_FbFirName");
    case CatalogLevel::SubDivision:
        return QStringLiteral("zl_FbSubName");
    case CatalogLevel::SubItem:
        break;
    }
    return QStringLiteral("zl_FbThiName");
}

QString DivisionCatalog::idColumn(CatalogLevel level)
{
    switch (level) {
    case CatalogLevel::Division:
        return QStringLiteral("fbna_FbNodeID");
    case CatalogLevel::SubDivision:
        // fsna_FbNodeID stays empty; the sub-division's own identity is fsna_SubNodeID.
        return QStringLiteral("fsna_SubNodeID");
    case CatalogLevel::SubItem:
        break;
    }
    return QStringLiteral("ftna_NodeID");
}

// The shared column prefix of a level. The order, code and name column names are this prefix plus
// a fixed suffix, for example "fsna_" + "Code".
static QString prefixOf(CatalogLevel level)
{
    switch (level) {
    case CatalogLevel::Division:
        return QStringLiteral("fbna_");
    case CatalogLevel::SubDivision:
        return QStringLiteral("fsna_");
    case CatalogLevel::SubItem:
        break;
    }
    return QStringLiteral("ftna_");
}

QString DivisionCatalog::orderColumn(CatalogLevel level)
{
    return prefixOf(level) + QStringLiteral("Iorder");
}
QString DivisionCatalog::codeColumn(CatalogLevel level)
{
    return prefixOf(level) + QStringLiteral("Code");
}
QString DivisionCatalog::nameColumn(CatalogLevel level)
{
    return prefixOf(level) + QStringLiteral("Name");
}

bool DivisionCatalog::belongsTo(const QString &code, const QString &prefix)
{
    // Case-sensitive, with no trimming: "01a" does not belong to "01A".
    return code.startsWith(prefix);
}

QList<CatalogEntry> DivisionCatalog::entries(CatalogLevel level) const
{
    return entriesUnder(level, QString());
}

QList<CatalogEntry> DivisionCatalog::entriesUnder(CatalogLevel level, const QString &prefix) const
{
    const QString code = codeColumn(level);
    // Codes are compared as text: substr takes the code's first characters, whatever they are.
    const QString sql = QStringLiteral("select %1, %2, %3, %4 from %5 where substr(coalesce(%3, ''), 1, "
                                       "length(?)) = ? order by %3, rowid")
                            .arg(idColumn(level), orderColumn(level), code, nameColumn(level), table(level));
    QList<CatalogEntry> list;
    QSqlQuery query;
    // A null text would bind as NULL and match nothing; the empty prefix holds every code.
    const QString text = prefix.isNull() ? QStringLiteral("") : prefix;
    // The same text is bound twice, for length(?) and for the comparison. A failed select returns
    // the empty list, so callers cannot tell a read failure from no rows.
    if (!m_db.select(query, sql, {text, text}))
        return list;
    while (query.next())
        list.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString(),
                     query.value(3).toString()});
    return list;
}

QString DivisionCatalog::subItemName(const QString &code) const
{
    if (code.isEmpty())
        return {};
    // When several rows share a code, the earliest inserted row's name is used; scalar's result
    // becomes an empty string when no row matches.
    return m_db
        .scalar(
            QStringLiteral("select ftna_Name from zl_FbThiName where ftna_Code = ? order by rowid limit 1"),
            {code})
        .toString();
}

} // namespace tessel
