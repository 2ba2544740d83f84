#pragma once

#include "core/store/NodeKind.h"
#include "core/store/NodeRow.h"

#include <QList>

#include <QString>

namespace tessel {

class DbConnection;

/**
 * The rules for the document shown beside the tree: whether the user may change it, and the
 * number a table carries among its siblings (for its numbering cells).
 */
class DocumentAccess
{
public:
    // Tables are always editable; templates only while the template-edit toggle or the
    // template-editing mode is on; directories show no document.
    static bool isEditable(NodeKind kind, bool templateMode, bool templateToggle);

    // The table's place among the visible children of its parent in code order, counted from 1 -
    // or from 0 when the first child is a generated sub-item record (flag 1), which then is 0
    // itself. -1 when the node is not found.
    static int sequenceNumber(const DbConnection &db, const QString &nodeId);
    // The same among `siblings`, the visible children of the node's parent in code order.
    static int sequenceNumber(const QList<NodeRow> &siblings, const QString &nodeId);
};

} // namespace tessel
