#pragma once

#include "core/tree/DocumentTreeLoader.h"
#include "core/tree/TickTree.h"
#include "core/tree/TreeEditResult.h"

#include <QList>

namespace tessel {

class DbConnection;
class Progress;

/**
 * The data of the template visibility dialog ("添加模板", "选择目录模板窗"): every directory and
 * template of the project, hidden ones included, as a tree with one tick box each, ticked when
 * the node is visible. Only hidden nodes can be clicked (visible ones are locked); saving shows
 * every ticked node. The dialog never hides anything; hidden tables are not listed.
 */
class TemplateVisibility
{
public:
    struct Data
    {
        QList<NodeRow> rows; // tree order; `visible` tells the stored state
        TickTree ticks;      // ticked = visible, visible rows locked
    };

    // With the progress "正在装载项目结构...".
    static bool load(const DbConnection &db, Data &data, Progress *progress = nullptr);
    // Makes every ticked row visible, in tree order, with the progress "正在保存选择节点..."
    // stepping with each name; one transaction. The result lists the rows that were hidden and
    // are now shown; the caller then reloads its tree.
    static TreeEditResult save(DbConnection &db, const Data &data, Progress *progress = nullptr);
};

} // namespace tessel
