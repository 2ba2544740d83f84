/*
 * Builds a project file from node specs in a temporary directory, opens it through DbConnection,
 * and reads the rows of zl_ManagerInfo back by position code or by identifier. Each test must call
 * build first, because every lookup and count queries db, which build opens.
 */
#pragma once

#include "core/store/DbConnection.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace tessel::test {

/** A fixture project opened for writing, with lookups by position code. */
class TreeProject : public ::testing::Test
{
protected:
    // ASSERT_TRUE inside a void helper returns from build only, not from the calling test, so a
    // failed build or open still lets the test body run unless the caller checks for a fatal
    // failure.
    void build(const QList<NodeSpec> &nodes, int templateType = 0)
    {
        path = dir.filePath(QStringLiteral("p.zlpk"));
        ASSERT_TRUE(ProjectBuilder::build(path, nodes, templateType));
        ASSERT_TRUE(db.open(path));
    }

    // The identifier of the row with that code (the visible one when a hidden row shares it).
    QString id(const QString &code) const
    {
        // Shown rows hold a nonzero main_IsShow, so the descending order puts them ahead of hidden
        // rows with the same code.
        return db
            .scalar(QStringLiteral("select main_ManagerInfoID from zl_ManagerInfo where main_IdxCode = ? "
                                   "order by main_IsShow desc"),
                    {code})
            .toString();
    }
    QVariant column(const QString &id, const QString &column) const
    {
        // The column name is spliced into the SQL text with arg because a column cannot be a bound
        // parameter; only the identifier is bound.
        return db.scalar(
            QStringLiteral("select %1 from zl_ManagerInfo where main_ManagerInfoID = ?").arg(column), {id});
    }
    QString code(const QString &id) const { return column(id, QStringLiteral("main_IdxCode")).toString(); }
    bool isShown(const QString &id) const { return column(id, QStringLiteral("main_IsShow")).toInt() != 0; }
    int count(const QString &sql, const QVariantList &params = {}) const
    {
        return db.scalar(sql, params).toInt();
    }
    int nodeCount() const { return count(QStringLiteral("select count(*) from zl_ManagerInfo")); }
    // code -> name of every row, hidden ones marked with "-".
    QStringList outline() const
    {
        QStringList lines;
        QSqlQuery query;
        db.select(query, QStringLiteral("select main_IdxCode, main_Name, main_IsShow from zl_ManagerInfo "
                                        "order by main_IdxCode, main_Name"));
        // A shown row with code 01 and name A reads "01 A", and a hidden one reads "01 -A"; rows
        // come sorted by code, then by name.
        while (query.next())
            lines << query.value(0).toString() +
                         (query.value(2).toInt() != 0 ? QStringLiteral(" ") : QStringLiteral(" -")) +
                         query.value(1).toString();
        return lines;
    }

    // dir is declared before db, so db is destroyed first and the database is torn down before the
    // temporary directory goes.
    TempProgramDir dir;
    QString path;
    DbConnection db;
};

} // namespace tessel::test
