#pragma once

#include "core/table/NumberingRun.h"

#include <QList>
#include <QString>

namespace tessel {

class DbConnection;

/**
 * The numbering runs of the nodes of a project (`zl_CellBhSet`). A table gets its template's runs
 * through NodeRows when it is made or re-filled; the numbering dialog replaces a node's runs here.
 */
class NumberingStore
{
public:
    // The runs of a node by sheet and dialog position; rows stored twice count once. False (and
    // no runs) when the table cannot be read.
    static bool runs(const DbConnection &db, const QString &nodeId, QList<NumberingRun> &runs);
    // Replaces the node's runs by `runs`, numbered from 1 in list order, in one transaction: a
    // failure leaves the stored runs as they were.
    static bool replace(DbConnection &db, const QString &nodeId, const QList<NumberingRun> &runs,
                        QString *error = nullptr);
};

} // namespace tessel
