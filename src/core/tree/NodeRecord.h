#pragma once

#include "core/tree/DocumentTreeLoader.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace tessel {

class DbConnection;

/**
 * One row of zl_ManagerInfo as the tree commands need it, read by identifier, plus the row copy
 * that clone, paste and table creation share: an insert-select of every column of the source row
 * with a few columns replaced. Nothing here checks the structure rules; TreeEditor and TableMaker
 * do.
 */
struct NodeRecord
{
    TreeNodeRow row; // parent and level stay unset
    bool visible = false;

    bool isTopLevel() const;

    // False when there is no row with that identifier (or it cannot be read).
    static bool read(const DbConnection &db, const QString &id, NodeRecord &record);
    // The position code children of `parentId` extend: empty for the top level (the all-zero
    // parent), else the parent row's code.
    static QString childPrefix(const DbConnection &db, const QString &parentId);
    // Copies the row of `sourceId` as a new row with every column taken over except those in
    // `replaced` (column name -> bound value; names as in the schema, matched without case).
    static bool copyRow(DbConnection &db, const QString &sourceId, const QHash<QString, QVariant> &replaced,
                        QString *error = nullptr);
    // Identifiers of the rows below `idxCode` (longer codes with that prefix), hidden rows
    // included when `withHidden`.
    static QStringList idsBelow(const DbConnection &db, const QString &idxCode, bool withHidden);
};

} // namespace tessel
