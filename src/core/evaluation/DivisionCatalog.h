#pragma once

#include <QList>
#include <QString>

namespace tessel {

class DbConnection;

/** The three catalog levels: divisions (分部), sub-divisions (子分部) and sub-items (分项). */
enum class CatalogLevel { Division, SubDivision, SubItem };

/** One line of a catalog list: the row identity, its order number, code and name. */
struct CatalogEntry
{
    QString id;
    int order = 0;
    QString code;
    QString name;
    bool operator==(const CatalogEntry &) const = default;
};

/**
 * The one read access to the division catalog (`zl_FbFirName`, `zl_FbSubName`, `zl_FbThiName`).
 * Lists come in code order. Membership is by text prefix: "010" and "01A" belong to "01", so it
 * is compared with substr, never with LIKE (which would read "_" and "%" in a code as wildcards
 * and fold case).
 */
class DivisionCatalog
{
public:
    explicit DivisionCatalog(const DbConnection &db) : m_db(db) {}

    // Every entry of a level in code order; empty when the table cannot be read.
    QList<CatalogEntry> entries(CatalogLevel level) const;
    // The entries of a level whose code begins with `prefix` (all of them for an empty prefix).
    QList<CatalogEntry> entriesUnder(CatalogLevel level, const QString &prefix) const;
    // The sub-item name of a template code: the `zl_FbThiName` row whose code equals it; empty when
    // the code is empty or has no row.
    QString subItemName(const QString &code) const;

    // The table, identity, order, code and name columns of a level.
    static QString table(CatalogLevel level);
    static QString idColumn(CatalogLevel level);
    static QString orderColumn(CatalogLevel level);
    static QString codeColumn(CatalogLevel level);
    static QString nameColumn(CatalogLevel level);
    // True when `code` begins with `prefix` as text (an empty prefix holds every code).
    static bool belongsTo(const QString &code, const QString &prefix);

private:
    const DbConnection &m_db;
};

} // namespace tessel
