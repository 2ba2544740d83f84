/*
 * Reads and writes the project's zl_ProjectInfo rows as ProjectInfoItem lists. read() selects
 * every row in prin_IOrder order. store() updates each row's prin_Memo by identifier inside one
 * DbTransaction and can report progress. copyNames() changes a list in memory only.
 */
#include "core/table/ProjectValues.h"

#include "core/shell/Progress.h"
#include "core/store/DbConnection.h"
#include "core/store/ProjectWizard.h"

#include <QSqlQuery>

namespace tessel {

QList<ProjectInfoItem> ProjectValues::read(const DbConnection &project)
{
    QList<ProjectInfoItem> rows;
    QSqlQuery query;
    // A failed select returns the empty list, which cannot be told apart from a table with no
    // rows.
    if (!project.select(query,
                        QStringLiteral("select prin_ProjectInfoID, prin_Name, prin_Memo from zl_ProjectInfo "
                                       "order by prin_IOrder")))
        return rows;
    // Column 0, the identifier, is upper-cased, which lets ProjectInfoFill match notes written in
    // either case.
    while (query.next())
        rows << ProjectInfoItem{query.value(1).toString(), query.value(2).toString(),
                                query.value(0).toString().toUpper()};
    return rows;
}

bool ProjectValues::store(DbConnection &project, const QList<ProjectInfoItem> &rows, Progress *progress)
{
    if (progress)
        progress->begin(QStringLiteral("正在保存工程信息中..."), int(rows.size()));
    DbTransaction transaction(project);
    bool ok = transaction.isActive();
    // The loop stops at the first failed update; progress still steps for that row.
    for (qsizetype i = 0; ok && i < rows.size(); ++i) {
        ok = project.execute(
            QStringLiteral("update zl_ProjectInfo set prin_Memo = ? where prin_ProjectInfoID = ?"),
            {rows.at(i).value, rows.at(i).id});
        if (progress)
            progress->step(rows.at(i).name);
    }
    ok = ok && transaction.commit();
    // begin() and end() are paired whether the store succeeded or not.
    if (progress)
        progress->end();
    return ok;
}

void ProjectValues::copyNames(QList<ProjectInfoItem> &rows)
{
    // Starts at index 1, so the first row keeps its value; an empty or one-row list is left
    // unchanged.
    for (qsizetype i = 1; i < rows.size(); ++i)
        rows[i].value = rows.at(i).name;
}

} // namespace tessel
