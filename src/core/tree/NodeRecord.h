#pragma once

#include "core/tree/DocumentTreeLoader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace tessel {

class DbConnection;

/**
 * One row of zl_ManagerInfo as the tree commands need it, read by identifier, plus what clone,
 * paste and table creation share: the code of the next child of a parent and the row copy (an
 * insert-select of every column of the source row with a few columns replaced). Nothing here
 * checks the structure rules; TreeEditor and TableMaker do.
 */
struct NodeRecord
{
    TreeNodeRow row; // `parent` stays -1, `level` follows the code

    bool isTopLevel() const;
    // The code this node's siblings extend: empty for a top-level node.
    QString siblingPrefix() const;
    // The identifier the node's siblings have as parent (the all-zero one at the top level).
    QString siblingParentId() const;

    // False when there is no row with that identifier (or it cannot be read).
    static bool read(const DbConnection &db, const QString &id, NodeRecord &record);
    // Rows below `idxCode` (longer codes with that prefix) in code order, hidden rows included
    // when `withHidden`.
    static QList<NodeRecord> below(const DbConnection &db, const QString &idxCode, bool withHidden);

    // Order and code of a new last child of `parentId` whose code extends `prefix`; hidden
    // children count. False (with a text) when the parent already has 999 children, the most
    // three digits can number.
    static bool nextChild(const DbConnection &db, const QString &parentId, const QString &prefix, int *order,
                          QString *code, QString *error);
    // Copies the row of `sourceId` as a new row with every column taken over except those in
    // `replaced` (column name -> bound value; matched without case).
    static bool copyRow(DbConnection &db, const QString &sourceId, const QHash<QString, QVariant> &replaced,
                        QString *error = nullptr);
};

} // namespace tessel
