/*
 * Loads every directory and template into a TickTree for the template visibility dialog, and
 * stores the rows ticked there as visible. load builds the tree from each row's parent index, then
 * ticks and locks the rows that are visible. save walks tickedRows in tree order and shows each
 * hidden one inside a single transaction.
 */
#include "core/tree/TemplateVisibility.h"

#include "core/store/NodeStore.h"

#include "core/shell/Progress.h"
#include "core/store/DbConnection.h"

namespace tessel {

bool TemplateVisibility::load(const DbConnection &db, Data &data, Progress *progress)
{
    if (!DocumentTreeLoader::loadDirectoriesAndTemplates(db, data.rows, progress))
        return false;
    QList<int> parents;
    parents.reserve(data.rows.size());
    for (const NodeRow &row : std::as_const(data.rows))
        parents << row.parent;
    // The tick tree is built from the same rows, so rows and ticks share indices.
    data.ticks = TickTree(parents);
    for (int i = 0; i < data.rows.size(); ++i) {
        data.ticks.setTicked(i, data.rows.at(i).visible);
        data.ticks.setLocked(i, data.rows.at(i).visible);
    }
    return true;
}

TreeEditResult TemplateVisibility::save(DbConnection &db, const Data &data, Progress *progress)
{
    const QList<int> ticked = data.ticks.tickedRows();
    NullProgress quiet;
    Progress &report = progress ? *progress : quiet;
    report.begin(QStringLiteral("正在保存选择节点..."), int(ticked.size()));
    QList<NodeRow> shown;
    DbTransaction transaction(db);
    // An index past the row list ends the loop; every ticked row steps the progress, even one that
    // is already visible and is skipped.
    for (int index : ticked) {
        if (index >= data.rows.size())
            break;
        const NodeRow &row = data.rows.at(index);
        report.step(row.name);
        if (row.visible)
            continue;
        // A failing row ends the progress and returns without committing the rows shown so far.
        if (!NodeStore(db).setVisible(row.id, true)) {
            report.end();
            return TreeEditResult::failed(db.lastError());
        }
        // The result's copy is marked visible to match what was written.
        shown << row;
        shown.last().visible = true;
    }
    report.end();
    if (!transaction.commit())
        return TreeEditResult::failed(db.lastError());
    return TreeEditResult::done(shown);
}

} // namespace tessel
