#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct sqlite3;

namespace tessel {

/**
 * One connection to a project or library database file (SQLite through QtSql).
 *
 * Every statement is parameterized: values are bound, never spliced into the text. Reads and
 * executes return a failure flag and never show anything; lastError() says why. A successful
 * execute() emits modified(), which is how a project knows that its working copy changed.
 * Use a connection from one thread only.
 */
class DbConnection : public QObject
{
    Q_OBJECT
public:
    explicit DbConnection(QObject *parent = nullptr);
    ~DbConnection() override;

    // Opens the file; a file that is not a database the engine can read fails with a text.
    // With readOnly the file is never written (previews, the command line).
    bool open(const QString &path, bool readOnly = false);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QString lastError() const { return m_lastError; }

    // Runs a statement that returns no rows; emits modified() on success.
    bool execute(const QString &sql, const QVariantList &params = {});
    // The same without modified(): for writes that are no change of the user's (storing back a
    // document that was only looked at).
    bool executeQuietly(const QString &sql, const QVariantList &params = {});
    // Prepares and runs a read; the caller walks `query` with next().
    bool select(QSqlQuery &query, const QString &sql, const QVariantList &params = {}) const;
    // The first column of the first row, or an invalid QVariant when there is none or it failed.
    QVariant scalar(const QString &sql, const QVariantList &params = {}) const;
    // Column names of a table, empty when the table cannot be read.
    QStringList columns(const QString &table) const;
    bool hasTable(const QString &table) const;
    // Another database file on this connection under `schema` (the caller's own fixed name,
    // letters only), so statements can copy between the two inside the engine; the path is bound,
    // never spliced. The engine refuses this inside a transaction.
    bool attach(const QString &path, const QString &schema);
    bool detach(const QString &schema);
    // A schema name statements may name: ASCII letters and "_" only.
    static bool isSchemaName(const QString &schema);
    // Column names of a table of an attached database, empty when it cannot be read.
    QStringList columns(const QString &schema, const QString &table) const;
    // An identifier read from a file's schema, quoted for a statement: a project file comes from
    // outside, so even its column names must not be able to change what a statement does.
    static QString quoteIdentifier(const QString &name);
    // Writes a compacted, consistent copy of the whole database to `target` (which must not exist).
    bool vacuumInto(const QString &target);
    // Writes a consistent copy of the whole database to `target` (which must not exist), not
    // flushed: the file copied whole outside a transaction, else page by page. Free pages are
    // copied as they are.
    bool backupInto(const QString &target);
    // The share of the file's pages that are free (0..1): what compacting would win.
    double freeShare() const;

    // Savepoint-based, so that transactions nest: one user action, one transaction.
    bool begin();
    bool commit();
    void rollback();

    QSqlDatabase database() const { return m_db; }

signals:
    void modified();

private:
    bool run(QSqlQuery &query, const QString &sql, const QVariantList &params) const;
    bool copyFileInto(sqlite3 *source, const QString &target) const;

    QString m_name;
    QString m_path;
    QSqlDatabase m_db;
    mutable QString m_lastError;
    int m_depth = 0;
};

/** Runs a block as one transaction: commit() keeps it, leaving the scope without commit rolls back. */
class DbTransaction
{
public:
    explicit DbTransaction(DbConnection &connection) : m_connection(connection), m_active(connection.begin()) {}
    ~DbTransaction()
    {
        if (m_active)
            m_connection.rollback();
    }
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit()
    {
        if (!m_active)
            return false;
        m_active = false;
        return m_connection.commit();
    }

private:
    DbConnection &m_connection;
    bool m_active;
};

} // namespace tessel
