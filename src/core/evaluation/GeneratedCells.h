#pragma once

#include "core/workbook/CellRange.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tessel {

class DbConnection;

/** One cell whose value a generation run wrote. */
struct GeneratedCell
{
    int sheet = 0;
    int col = 0;
    int row = 0;
    bool operator==(const GeneratedCell &) const = default;
};

/**
 * Which cells of a node hold generated rather than measured values (`zl_GeneratedCell`, a table
 * of this program's own that other programs reading the file ignore; made when first needed).
 * A generation run replaces the node's cells; a user who types over a generated cell makes it a
 * measured one; when none is left, or the user clears the mark, the node holds no generated
 * values. Nothing of it is printed or exported.
 */
class GeneratedCells
{
public:
    static const QString Table;

    // Creates the table when it is missing; false with the connection's error.
    static bool ensureTable(DbConnection &db);
    // Replaces the node's generated cells (call inside the run's transaction).
    static bool replace(DbConnection &db, const QString &nodeId, const QList<GeneratedCell> &cells);
    // Forgets the node's generated cells ("清除生成标记").
    static bool clear(DbConnection &db, const QString &nodeId);
    // The user put values into the range (typed, pasted, cleared, filled in a batch): its cells
    // are measured now. False when the statement failed.
    static bool retyped(DbConnection &db, const QString &nodeId, int sheet, const CellRange &range);

    // The node's generated cells (none when the table is missing).
    static QList<GeneratedCell> cells(const DbConnection &db, const QString &nodeId);
    static bool holdsGenerated(const DbConnection &db, const QString &nodeId);
    // Every node (upper-case identity) that holds generated values.
    static QSet<QString> markedNodes(const DbConnection &db);
};

} // namespace tessel
