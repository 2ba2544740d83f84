/*
 * Each object owns one named QtSql SQLite connection. open checks that the file exists, opens it
 * and probes the schema; close drops the connection and unregisters its name. Every statement
 * passes through run, which prepares it, binds the values by position and records any failure in
 * m_lastError; execute also emits modified on success. Nested transactions are savepoints numbered
 * by m_depth. That same depth keeps backupInto from copying the file whole, so inside a
 * transaction it falls back to SQLite's page-by-page backup. open must succeed before any
 * statement runs, and a failed open leaves the object closed.
 */
#include "core/store/DbConnection.h"

#include <QFile>
#include <QSqlDriver>

#include <sqlite3.h>

#include "core/shell/ShellUtils.h"

#include <QFile>
#include <QSqlError>
#include <QSqlRecord>

namespace tessel {

// A fresh id in the connection name gives each object its own entry in QtSql's connection registry
// instead of sharing the default connection.
DbConnection::DbConnection(QObject *parent) : QObject(parent), m_name(QStringLiteral("tessel-") + ShellUtils::newId()) {}

DbConnection::~DbConnection()
{
    // close unregisters m_name, so a destroyed object leaves no connection behind in the registry.
    close();
}

bool DbConnection::open(const QString &path, bool readOnly)
{
    // Dropping any earlier connection first frees m_name for addDatabase below and restarts the
    // savepoint depth at zero.
    close();
    m_lastError.clear();
    // A missing path fails here with a readable text and never reaches the driver.
    if (!QFile::exists(path)) {
        m_lastError = QStringLiteral("file not found: ") + path;
        return false;
    }
    // The same name is registered again on every open; this works only because close removed the
    // previous registration.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    if (readOnly)
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // On failure the error text is taken before close, because close replaces m_db and its last
    // error would be lost.
    if (!m_db.open()) {
        m_lastError = m_db.lastError().text();
        close();
        return false;
    }
    // SQLite opens lazily: reading the schema is what tells a database from any other file.
    QSqlQuery probe(m_db);
    // A file that is not a database opens without complaint but fails this read, so a non-database
    // is caught here rather than at the first real statement.
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        m_lastError = probe.lastError().text();
        // The probe is emptied before close so no query object still uses the connection when it
        // is removed.
        probe = QSqlQuery();
        close();
        return false;
    }
    probe = QSqlQuery();
    if (!readOnly) {
        // The working copy is scratch (saving makes it durable), so it trades durability for speed.
        // The rollback journal (not WAL) keeps the file complete after every statement.
        QSqlQuery pragma(m_db);
        pragma.exec(QStringLiteral("pragma synchronous = off"));
    }
    // m_path is set only after every check passed, so path() stays empty after a failed open.
    m_path = path;
    return true;
}

void DbConnection::close()
{
    // isValid is false before the first open and after a close, so a repeated close only clears
    // the path and the depth.
    if (m_db.isValid()) {
        m_db.close();
        // m_db is reset before removeDatabase because QtSql removes a connection cleanly only when
        // no QSqlDatabase copy still refers to it.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    m_path.clear();
    // Savepoints end with the connection, so the depth counter must restart with it.
    m_depth = 0;
}

bool DbConnection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

// Shared path of every statement. m_lastError is mutable so that const reads can still record why
// they failed. Values bind to the "?" marks in list order, so params must follow the order of the
// marks in sql.
bool DbConnection::run(QSqlQuery &query, const QString &sql, const QVariantList &params) const
{
    if (!isOpen()) {
        m_lastError = QStringLiteral("the database is not open");
        return false;
    }
    query = QSqlQuery(m_db);
    // Forward-only is enough because every caller walks the results once with next(), and QtSql
    // then keeps no cache of earlier rows.
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        m_lastError = query.lastError().text();
        return false;
    }
    for (const QVariant &value : params)
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return false;
    }
    return true;
}

bool DbConnection::execute(const QString &sql, const QVariantList &params)
{
    QSqlQuery query;
    if (!run(query, sql, params))
        return false;
    // modified is emitted only after the statement succeeded; a failed write signals nothing.
    emit modified();
    return true;
}

bool DbConnection::executeQuietly(const QString &sql, const QVariantList &params)
{
    QSqlQuery query;
    return run(query, sql, params);
}

bool DbConnection::select(QSqlQuery &query, const QString &sql, const QVariantList &params) const
{
    return run(query, sql, params);
}

// A failed statement and an empty result both give an invalid QVariant. A row whose first column
// is NULL still comes back as a row, which isNational in NodeStore relies on.
QVariant DbConnection::scalar(const QString &sql, const QVariantList &params) const
{
    QSqlQuery query;
    if (!run(query, sql, params) || !query.next())
        return {};
    return query.value(0);
}

// Inner quotes are doubled and the whole name is wrapped in quotes. For example, a"b becomes
// "a""b", which SQLite reads back as the single name a"b.
QString DbConnection::quoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QStringList DbConnection::columns(const QString &table) const
{
    QStringList names;
    if (!isOpen())
        return names;
    // An unknown table gives an empty record, so the list comes back empty rather than failing.
    const QSqlRecord record = m_db.record(table);
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

bool DbConnection::hasTable(const QString &table) const
{
    // Comparing lower() on both sides makes the lookup case-insensitive, so "ZL_CELLINFO" finds
    // zl_CellInfo. Only the main database's sqlite_master is searched, not attached ones.
    return scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and lower(name) = lower(?)"),
                  {table})
               .toInt() > 0;
}

bool DbConnection::isSchemaName(const QString &schema)
{
    if (schema.isEmpty())
        return false;
    for (QChar c : schema)
        if (!(c.isLetter() && c.unicode() < 128) && c != u'_')
            return false;
    return true;
}

bool DbConnection::attach(const QString &path, const QString &schema)
{
    if (!isSchemaName(schema)) {
        m_lastError = QStringLiteral("not a schema name: ") + schema;
        return false;
    }
    QSqlQuery query;
    // SQLite cannot bind a schema name, so it is spliced into the text; the isSchemaName check
    // above is what keeps that text limited to letters and "_".
    return run(query, QStringLiteral("attach database ? as %1").arg(schema), {path});
}

bool DbConnection::detach(const QString &schema)
{
    if (!isSchemaName(schema)) {
        m_lastError = QStringLiteral("not a schema name: ") + schema;
        return false;
    }
    QSqlQuery query;
    return run(query, QStringLiteral("detach database %1").arg(schema), {});
}

QStringList DbConnection::columns(const QString &schema, const QString &table) const
{
    QStringList names;
    QSqlQuery query;
    if (run(query, QStringLiteral("select name from pragma_table_info(?, ?) order by cid"), {table, schema}))
        while (query.next())
            names << query.value(0).toString();
    return names;
}

bool DbConnection::vacuumInto(const QString &target)
{
    QSqlQuery query;
    // The target path is bound. The engine writes the compacted copy itself and fails if the
    // target already exists.
    return run(query, QStringLiteral("vacuum into ?"), {target});
}

bool DbConnection::copyFileInto(sqlite3 *source, const QString &target) const
{
    // With the rollback journal the file is complete outside a transaction; a read transaction
    // keeps any writer out while the file is copied whole, the fastest copy the system has.
    const char *file = sqlite3_db_filename(source, "main");
    // Inside a savepoint the file may already hold uncommitted changes, and a database without a
    // main file (in-memory or temporary) has an empty name. Both cases return false without an
    // error text so that backupInto falls back to the page copy.
    if (m_depth != 0 || !file || !*file)
        return false;
    // A plain begin takes no lock until the first read, so the select is what takes the shared
    // lock that keeps writers out during the copy.
    if (sqlite3_exec(source, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const bool copied = QFile::copy(QFile::decodeName(file), target);
    // The read transaction is ended whether or not the copy worked.
    sqlite3_exec(source, "commit", nullptr, nullptr, nullptr);
    if (!copied)
        QFile::remove(target);
    return copied;
}

bool DbConnection::backupInto(const QString &target)
{
    // The QSQLITE driver exposes its native handle as a QVariant of type "sqlite3*". Any other
    // type, or no connection, means there is nothing to copy from.
    const QVariant handle = m_db.isValid() ? m_db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        m_lastError = QStringLiteral("no database to copy");
        return false;
    }
    // The variant holds the pointer itself, so its storage is read as a sqlite3* and dereferenced.
    sqlite3 *source = *static_cast<sqlite3 *const *>(handle.constData());
    if (copyFileInto(source, target))
        return true;
    sqlite3 *destination = nullptr;
    const QByteArray path = QFile::encodeName(target);
    // sqlite3_open_v2 usually hands back a handle even when it fails, which is why the error
    // message below prefers destination over the bare code.
    int rc = sqlite3_open_v2(path.constData(), &destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // The copy is flushed once, as a whole, when it is committed; no journal is needed for it.
        sqlite3_exec(destination, "pragma synchronous = off; pragma journal_mode = off", nullptr, nullptr, nullptr);
        sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
        if (backup) {
            // A page count of -1 copies every page in one step, and SQLITE_DONE means the copy is
            // complete. Any error raised while finishing the backup is then read from the
            // destination.
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? sqlite3_errcode(destination) : rc;
        } else {
            rc = sqlite3_errcode(destination);
        }
    }
    if (rc != SQLITE_OK)
        m_lastError = QString::fromUtf8(destination ? sqlite3_errmsg(destination) : sqlite3_errstr(rc));
    // sqlite3_close accepts a null handle, so this one call covers both the success and the
    // failure path.
    sqlite3_close(destination);
    return rc == SQLITE_OK;
}

double DbConnection::freeShare() const
{
    const double pages = scalar(QStringLiteral("pragma page_count")).toDouble();
    return pages > 0 ? scalar(QStringLiteral("pragma freelist_count")).toDouble() / pages : 0;
}

bool DbConnection::begin()
{
    QSqlQuery query;
    // Savepoint names follow the depth: the first begin opens tessel_0 and a nested one opens
    // tessel_1. The depth rises only if the savepoint was really opened.
    if (!run(query, QStringLiteral("savepoint tessel_%1").arg(m_depth), {}))
        return false;
    ++m_depth;
    return true;
}

bool DbConnection::commit()
{
    if (m_depth == 0)
        return false;
    QSqlQuery query;
    // The innermost savepoint is released first. Releasing tessel_0 with no outer BEGIN commits
    // the work to the file.
    if (!run(query, QStringLiteral("release tessel_%1").arg(m_depth - 1), {}))
        return false;
    --m_depth;
    return true;
}

void DbConnection::rollback()
{
    if (m_depth == 0)
        return;
    QSqlQuery query;
    // "rollback to" undoes the changes but leaves the savepoint open, so the release below is
    // needed to pop it. The depth drops even if either statement failed.
    run(query, QStringLiteral("rollback to tessel_%1").arg(m_depth - 1), {});
    run(query, QStringLiteral("release tessel_%1").arg(m_depth - 1), {});
    --m_depth;
}

} // namespace tessel
