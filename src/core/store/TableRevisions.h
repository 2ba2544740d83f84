#pragma once

#include <QString>

namespace tessel {

class DbConnection;

/**
 * Revisions of the tables of a connection, for caches of what a table holds: a number that
 * changes whenever rows of the table may have changed through the connection, so a cache keeps
 * the number it read at and reads again when it moved. Asking costs no statement.
 *
 * SQLite's update hook counts the rows written per table, from the first time a connection is
 * asked about (a process-wide count per connection, shared by every asker). Writes the hook
 * cannot see (a table emptied whole) move every table of the connection; so does opening it again.
 * Writes of other connections are not seen: a project open in a window is locked against them.
 * Rows written inside a transaction that is then rolled back have moved their table already, but
 * what is read inside a transaction may still be rolled back: a cache keeps nothing read then.
 */
class TableRevisions
{
public:
    static quint64 revision(const DbConnection &db, const QString &table);
    // True while a transaction (or savepoint) is open on the connection.
    static bool inTransaction(const DbConnection &db);
};

} // namespace tessel
