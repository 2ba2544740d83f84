#pragma once

#include "core/store/NodeRow.h"

#include <QList>
#include <QString>

namespace tessel {

class DbConnection;
class Progress;

/**
 * Loads the visible nodes of a project as a tree: the whole tree ("默认表格") or only the tables
 * and the nodes above them ("用户表格"). Rows are attached by PositionCodeTree.
 */
class DocumentTreeLoader
{
public:
    static bool loadWhole(const DbConnection &db, QList<NodeRow> &rows, Progress *progress = nullptr);
    static bool loadFiltered(const DbConnection &db, QList<NodeRow> &rows, Progress *progress = nullptr);
    // Every directory and template, hidden ones included (the template visibility dialog).
    static bool loadDirectoriesAndTemplates(const DbConnection &db, QList<NodeRow> &rows,
                                            Progress *progress = nullptr);
};

} // namespace tessel
