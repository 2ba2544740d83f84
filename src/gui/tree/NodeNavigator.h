#pragma once

#include <QString>

namespace tessel {

class DbConnection;

/**
 * A window that shows a document tree and can be told to go to one of its nodes: the target of
 * the find window, the batch-print window and the diary window.
 */
class NodeNavigator
{
public:
    virtual ~NodeNavigator() = default;
    virtual const DbConnection *navigatorConnection() const = 0;
    // Collapses the tree, opens the path to the node and focuses it; nothing when the node is
    // not in the tree or already focused.
    virtual void goToNode(const QString &id) = 0;
};

} // namespace tessel
