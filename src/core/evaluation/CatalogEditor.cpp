/*
 * Writes the three levels of the division catalog through one database connection. Table and
 * column names come from DivisionCatalog by level, and every value is bound as a parameter. Each
 * method returns false on failure after fail() has copied the connection's last error into
 * m_error, mostly through the `execute(...) || fail()` idiom. removeAndRenumber() and replace()
 * wrap their statements in a transaction that is committed only when every step succeeded.
 * replaceLevel() opens none of its own and is called only from replace().
 */
#include "core/evaluation/CatalogEditor.h"

#include "core/shell/Progress.h"
#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"

#include <QVariant>

namespace tessel {

// Always returns false, so a caller can end with `return ... || fail();`.
bool CatalogEditor::fail()
{
    m_error = m_db.lastError();
    return false;
}

std::optional<QString> CatalogEditor::add(CatalogLevel level)
{
    const QString table = DivisionCatalog::table(level);
    // An invalid result means the count query failed. Otherwise the row count plus one becomes the
    // new row's order, e.g. four rows give order 5.
    const QVariant count = m_db.scalar(QStringLiteral("select count(*) from %1").arg(table));
    if (!count.isValid()) {
        fail();
        return std::nullopt;
    }
    const QString id = ShellUtils::newId();
    const QString sql = QStringLiteral("insert into %1(%2, %3, %4, %5) values (?, ?, '', '')")
                            .arg(table, DivisionCatalog::idColumn(level), DivisionCatalog::orderColumn(level),
                                 DivisionCatalog::codeColumn(level), DivisionCatalog::nameColumn(level));
    if (!m_db.execute(sql, {id, count.toInt() + 1})) {
        fail();
        return std::nullopt;
    }
    return id;
}

// Code and name are written in one statement, so a failure changes neither.
bool CatalogEditor::setLine(CatalogLevel level, const QString &id, const QString &code, const QString &name)
{
    const QString sql = QStringLiteral("update %1 set %2 = ?, %3 = ? where %4 = ?")
                            .arg(DivisionCatalog::table(level), DivisionCatalog::codeColumn(level),
                                 DivisionCatalog::nameColumn(level), DivisionCatalog::idColumn(level));
    return m_db.execute(sql, {code, name, id}) || fail();
}

bool CatalogEditor::setCode(CatalogLevel level, const QString &id, const QString &code)
{
    const QString sql = QStringLiteral("update %1 set %2 = ? where %3 = ?")
                            .arg(DivisionCatalog::table(level), DivisionCatalog::codeColumn(level),
                                 DivisionCatalog::idColumn(level));
    return m_db.execute(sql, {code, id}) || fail();
}

bool CatalogEditor::setName(CatalogLevel level, const QString &id, const QString &name)
{
    const QString sql = QStringLiteral("update %1 set %2 = ? where %3 = ?")
                            .arg(DivisionCatalog::table(level), DivisionCatalog::nameColumn(level),
                                 DivisionCatalog::idColumn(level));
    return m_db.execute(sql, {name, id}) || fail();
}

bool CatalogEditor::remove(CatalogLevel level, const QString &id)
{
    const QString sql = QStringLiteral("delete from %1 where %2 = ?")
                            .arg(DivisionCatalog::table(level), DivisionCatalog::idColumn(level));
    return m_db.execute(sql, {id}) || fail();
}

bool CatalogEditor::removeAndRenumber(CatalogLevel level, const QString &id, int gridPosition)
{
    DbTransaction transaction(m_db);
    // Without an active transaction, nothing is deleted.
    if (!transaction.isActive())
        return fail();
    // remove() has already recorded the error; returning here skips the commit.
    if (!remove(level, id))
        return false;
    // Order numbers follow the grid from 1, so the deleted line held gridPosition + 1.
    const QString order = DivisionCatalog::orderColumn(level);
    const QString sql =
        QStringLiteral("update %1 set %2 = %2 - 1 where %2 > ?").arg(DivisionCatalog::table(level), order);
    // For example, gridPosition 2 means the deleted row held order 3, so rows 4 and 5 become 3 and
    // 4.
    if (!m_db.execute(sql, {gridPosition + 1}))
        return fail();
    return transaction.commit() || fail();
}

bool CatalogEditor::replaceLevel(CatalogLevel level, const QList<CatalogEntry> &entries, bool renumber,
                                 Progress *progress)
{
    const QString table = DivisionCatalog::table(level);
    // Every old row of the level is deleted before the entries are written, so all rows of the
    // level get new identities.
    if (!m_db.execute(QStringLiteral("delete from %1").arg(table)))
        return fail();
    const QString sql = QStringLiteral("insert into %1(%2, %3, %4, %5) values (?, ?, ?, ?)")
                            .arg(table, DivisionCatalog::idColumn(level), DivisionCatalog::orderColumn(level),
                                 DivisionCatalog::codeColumn(level), DivisionCatalog::nameColumn(level));
    int order = 0;
    for (const CatalogEntry &entry : entries) {
        ++order;
        // With renumber, the running count gives 1..n in list order; without it, each entry keeps
        // its own order, repeated values included.
        if (!m_db.execute(sql, {ShellUtils::newId(), renumber ? order : entry.order, entry.code, entry.name}))
            return fail();
        if (progress)
            progress->step();
    }
    return true;
}

bool CatalogEditor::replace(const Lists &lists, Progress *progress, const QString &progressText)
{
    qsizetype rows = 0;
    // Only levels that are present count toward the progress total, at one step per entry written.
    for (const auto *list : {&lists.divisions, &lists.subDivisions, &lists.subItems})
        if (*list)
            rows += (*list)->size();
    if (progress)
        progress->begin(progressText, int(rows));
    bool ok = false;
    {
        DbTransaction transaction(m_db);
        // `ok` starts false when no transaction could be opened, and every level is then skipped.
        ok = transaction.isActive() || fail();
        // Levels are written in this order, and the first failure skips the remaining levels and
        // the commit.
        if (ok && lists.divisions)
            ok = replaceLevel(CatalogLevel::Division, *lists.divisions, lists.renumber, progress);
        if (ok && lists.subDivisions)
            ok = replaceLevel(CatalogLevel::SubDivision, *lists.subDivisions, lists.renumber, progress);
        if (ok && lists.subItems)
            ok = replaceLevel(CatalogLevel::SubItem, *lists.subItems, lists.renumber, progress);
        if (ok)
            ok = transaction.commit() || fail();
    }
    // Ended on failure as well as on success.
    if (progress)
        progress->end();
    return ok;
}

} // namespace tessel
