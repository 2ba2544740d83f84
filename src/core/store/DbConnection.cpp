#include "core/store/DbConnection.h"

#include "core/shell/ShellUtils.h"

#include <QFile>
#include <QSqlError>
#include <QSqlRecord>

namespace tessel {

DbConnection::DbConnection(QObject *parent) : QObject(parent), m_name(QStringLiteral("tessel-") + ShellUtils::newId()) {}

DbConnection::~DbConnection()
{
    close();
}

bool DbConnection::open(const QString &path, bool readOnly)
{
    close();
    m_lastError.clear();
    if (!QFile::exists(path)) {
        m_lastError = QStringLiteral("file not found: ") + path;
        return false;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    if (readOnly)
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!m_db.open()) {
        m_lastError = m_db.lastError().text();
        close();
        return false;
    }
    // SQLite opens lazily: reading the schema is what tells a database from any other file.
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        m_lastError = probe.lastError().text();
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
    m_path = path;
    return true;
}

void DbConnection::close()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    m_path.clear();
    m_depth = 0;
}

bool DbConnection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

bool DbConnection::run(QSqlQuery &query, const QString &sql, const QVariantList &params) const
{
    if (!isOpen()) {
        m_lastError = QStringLiteral("the database is not open");
        return false;
    }
    query = QSqlQuery(m_db);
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

QVariant DbConnection::scalar(const QString &sql, const QVariantList &params) const
{
    QSqlQuery query;
    if (!run(query, sql, params) || !query.next())
        return {};
    return query.value(0);
}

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
    const QSqlRecord record = m_db.record(table);
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

bool DbConnection::hasTable(const QString &table) const
{
    return scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and lower(name) = lower(?)"),
                  {table})
               .toInt() > 0;
}

bool DbConnection::vacuumInto(const QString &target)
{
    QSqlQuery query;
    return run(query, QStringLiteral("vacuum into ?"), {target});
}

bool DbConnection::begin()
{
    QSqlQuery query;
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
    run(query, QStringLiteral("rollback to tessel_%1").arg(m_depth - 1), {});
    run(query, QStringLiteral("release tessel_%1").arg(m_depth - 1), {});
    --m_depth;
}

} // namespace tessel
