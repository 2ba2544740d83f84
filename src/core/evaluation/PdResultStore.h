#pragma once

#include "core/evaluation/StandardSetRow.h"

#include <QString>

namespace tessel {

class DbConnection;

/** A node's lot verdicts as later evaluation steps read them (`zl_PdResult`). */
struct PdResult
{
    QString code;
    QString name;
    QString amount; // lot capacity
    QString construction;
    QString supervision;
    bool operator==(const PdResult &) const = default;
};

/**
 * The one access to `zl_PdResult`: one row per template or table node holding each party's lot
 * verdict. Recording one party's verdict keeps the other party's.
 */
class PdResultStore
{
public:
    // Stores the party's verdict and the capacity with the node's code and name (empty when they
    // cannot be read). False with the connection's error when a statement fails.
    static bool record(DbConnection &db, const QString &nodeId, Party party, const QString &verdict,
                       const QString &capacity);
    // Replaces the node's row whole (a generated record's conclusions). False with the
    // connection's error when a statement fails.
    static bool write(DbConnection &db, const QString &nodeId, const PdResult &result);
    // Deletes the node's row. False with the connection's error when the statement fails.
    static bool remove(DbConnection &db, const QString &nodeId);
    // The node's row; false when there is none or it cannot be read.
    static bool read(const DbConnection &db, const QString &nodeId, PdResult &result);
};

} // namespace tessel
