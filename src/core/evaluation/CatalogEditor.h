#pragma once

#include "core/evaluation/DivisionCatalog.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessel {

class DbConnection;
class Progress;

/**
 * The editors' writes to the division catalog (`zl_FbFirName`, `zl_FbSubName`, `zl_FbThiName`);
 * DivisionCatalog is the read side. Each operation is one statement or one transaction: a failure
 * changes nothing and leaves the reason in lastError(). Identities are new upper-case GUID texts.
 */
class CatalogEditor
{
public:
    explicit CatalogEditor(DbConnection &db) : m_db(db) {}

    // A new row with empty code and name and order = the level's row count + 1; its identity, or
    // nothing when the insert failed.
    std::optional<QString> add(CatalogLevel level);
    // Writes the code and the name of one row.
    bool setLine(CatalogLevel level, const QString &id, const QString &code, const QString &name);
    bool setCode(CatalogLevel level, const QString &id, const QString &code);
    bool setName(CatalogLevel level, const QString &id, const QString &name);
    // Deletes one row.
    bool remove(CatalogLevel level, const QString &id);
    // Deletes the row shown at `gridPosition` (0-based, in code order) and moves the order numbers
    // of the rows after that position down by one, in one transaction.
    bool removeAndRenumber(CatalogLevel level, const QString &id, int gridPosition);
    // Replaces the whole list of each level given (nothing for a level left out) by the entries in
    // their order with new identities: order numbers 1..n, or the entries' own with
    // renumber false. One transaction for all of them.
    struct Lists
    {
        std::optional<QList<CatalogEntry>> divisions;
        std::optional<QList<CatalogEntry>> subDivisions;
        std::optional<QList<CatalogEntry>> subItems;
        bool renumber = true;
    };
    // With a progress, one step per row written under `progressText`.
    bool replace(const Lists &lists, Progress *progress = nullptr, const QString &progressText = {});

    const QString &lastError() const { return m_error; }

private:
    bool replaceLevel(CatalogLevel level, const QList<CatalogEntry> &entries, bool renumber,
                      Progress *progress);
    bool fail();

    DbConnection &m_db;
    QString m_error;
};

} // namespace tessel
