#include "core/store/TableRevisions.h"

#include "core/store/DbConnection.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>

#include <sqlite3.h>

#include <atomic>

namespace tessel {

namespace {

struct Counters
{
    quint64 epoch = 0;
    QHash<QByteArray, quint64> rows; // rows written per table (lower-case name)
    quint64 hookedRows = 0;
    quint64 seenHookedRows = 0;
    qint64 seenTotalChanges = 0;
};

QMutex registryMutex;

// By connection handle. An entry outlives its connection; a new connection on the same address
// is told apart because it has no hook yet.
QHash<sqlite3 *, Counters> &registry()
{
    static QHash<sqlite3 *, Counters> counters;
    return counters;
}

// Epochs of different connections never meet: each starts far beyond every earlier one.
quint64 nextEpoch()
{
    static std::atomic<quint64> starts{0};
    return (++starts) << 40;
}

void rowChanged(void *handle, int, const char *, const char *table, sqlite3_int64)
{
    QMutexLocker lock(&registryMutex);
    const auto it = registry().find(static_cast<sqlite3 *>(handle));
    if (it == registry().end())
        return;
    ++it->rows[QByteArray(table).toLower()];
    ++it->hookedRows;
}

sqlite3 *handleOf(const DbConnection &db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = db.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

quint64 TableRevisions::revision(const DbConnection &db, const QString &table)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return nextEpoch(); // never the same twice: nothing is kept
    QMutexLocker lock(&registryMutex);
    Counters &counters = registry()[handle];
    if (sqlite3_update_hook(handle, &rowChanged, handle) != handle) {
        // Not counted on this connection before (or it was opened again on the same address).
        counters = Counters();
        counters.epoch = nextEpoch();
        counters.seenTotalChanges = sqlite3_total_changes64(handle);
    }
    // SQLite empties a table without a WHERE clause without telling the hook, but it counts the
    // rows: more changes than the hook saw means rows changed unseen, so every table moves.
    const qint64 total = sqlite3_total_changes64(handle);
    if (quint64(total - counters.seenTotalChanges) > counters.hookedRows - counters.seenHookedRows)
        ++counters.epoch;
    counters.seenTotalChanges = total;
    counters.seenHookedRows = counters.hookedRows;
    return counters.epoch + counters.rows.value(table.toLower().toUtf8());
}

bool TableRevisions::inTransaction(const DbConnection &db)
{
    sqlite3 *handle = handleOf(db);
    return handle && sqlite3_get_autocommit(handle) == 0;
}

} // namespace tessel
