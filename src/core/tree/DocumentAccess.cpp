/*
 * Decides whether the shown document may be edited, and finds a table's sequence number as its
 * index among its parent's visible children.
 */
#include "core/tree/DocumentAccess.h"

#include "core/store/NodeStore.h"

namespace tessel {

bool DocumentAccess::isEditable(NodeKind kind, bool templateMode, bool templateToggle)
{
    if (kind == NodeKind::Table)
        return true;
    return kind == NodeKind::Template && (templateMode || templateToggle);
}

int DocumentAccess::sequenceNumber(const DbConnection &db, const QString &nodeId)
{
    const NodeStore store(db);
    const std::optional<NodeRow> node = store.row(nodeId);
    if (!node || node->parentId.isEmpty())
        return -1;
    return sequenceNumber(store.visibleChildren(node->parentId), node->id);
}

int DocumentAccess::sequenceNumber(const QList<NodeRow> &siblings, const QString &nodeId)
{
    const bool recordFirst = !siblings.isEmpty() && siblings.first().flag == 1;
    for (qsizetype index = 0; index < siblings.size(); ++index) {
        if (siblings.at(index).id == nodeId)
            return int(index) + (recordFirst ? 0 : 1);
    }
    return -1;
}

} // namespace tessel
