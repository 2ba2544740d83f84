#pragma once

#include "core/evaluation/StandardSetRow.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessel {

class DbConnection;

/**
 * The one access to a node's standard set (`zl_StandardSet`) and its standard switch
 * (`main_IsGB`). Every statement on these is here. Reads take a const connection; writes need a
 * writable one and return false with the connection's error when the statement fails (nothing is
 * asked or shown). Booleans are written 0/1 and read as non-zero.
 */
class StandardSetStore
{
public:
    explicit StandardSetStore(DbConnection &db);
    explicit StandardSetStore(const DbConnection &db);

    QString lastError() const { return m_error; }

    // The editor's order: by display order, then party, then row.
    bool load(const QString &nodeId, QList<StandardSetRow> &rows) const;
    // One party's rows in the order generation and evaluation walk them: by sheet, then row.
    bool partyRows(const QString &nodeId, Party party, QList<StandardSetRow> &rows) const;
    // Stores a new row as given (a row without identity gets a new one, written back into `row`).
    bool insert(StandardSetRow &row);
    // Writes back every value of the row but its order (found by node and identity). False, with
    // nothing written, when the row is no longer there or the statement fails.
    bool update(const StandardSetRow &row);
    bool remove(const QString &nodeId, const QString &id);
    // The group switch cell of several rows, in one statement.
    bool setGroupPosition(const QString &nodeId, const QStringList &ids, int row, int col);
    // Every row named gets its place in `ids` (from 1) as its order; all or nothing.
    bool renumber(const QString &nodeId, const QStringList &ids);
    // Replaces every row of the node by `rows` (each gets a new identity and its place as order,
    // written back into `rows`); all or nothing, so a failure leaves the node's rows as they were.
    bool replaceAll(const QString &nodeId, QList<StandardSetRow> &rows);

    // The nodes that have standard-set rows (upper-case identifiers); false when unreadable.
    bool nodeIds(QSet<QString> &ids) const;

    // The node's standard switch: true = GB. A node that cannot be read counts as GB.
    bool isGB(const QString &nodeId) const;
    bool setGB(const QString &nodeId, bool gb);

private:
    bool read(const QString &sql, const QVariantList &params, QList<StandardSetRow> &rows) const;
    bool fail();

    DbConnection *m_db = nullptr;
    const DbConnection &m_read;
    mutable QString m_error;
};

} // namespace tessel
