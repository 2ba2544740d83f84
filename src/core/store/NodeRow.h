#pragma once

#include "core/store/NodeKind.h"
#include "core/store/PositionCode.h"

#include <QString>

namespace tessel {

/**
 * One node of `zl_ManagerInfo` as the tree and its commands see it: the stored values and, once a
 * list of rows has been attached by PositionCodeTree, its place in that list.
 */
struct NodeRow
{
    QString code;    // main_Code
    QString name;    // main_Name
    QString idxCode; // main_IdxCode
    QString id;      // main_ManagerInfoID
    NodeKind kind = NodeKind::Directory;
    QString parentId; // main_ParentID
    int flag = 0;     // main_Flag
    int parent = -1;  // index of the parent row in its list, -1 for top level
    int level = 0;
    bool visible = true; // main_IsShow

    bool isTopLevel() const { return idxCode.size() <= PositionCode::DigitsPerLevel; }
    // The code this node's siblings extend: empty for a top-level node.
    QString siblingPrefix() const
    {
        return isTopLevel() ? QString() : idxCode.left(idxCode.size() - PositionCode::DigitsPerLevel);
    }
    // The identifier the node's siblings have as parent (the all-zero one at the top level).
    QString siblingParentId() const { return isTopLevel() ? PositionCode::RootParentId : parentId; }
};

} // namespace tessel
