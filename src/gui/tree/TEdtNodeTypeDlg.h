#pragma once

#include "core/store/NodeKind.h"
#include "gui/shell/TBaseDlg.h"

#include <optional>

class QListWidget;

namespace tessel {

/** The node type dialog ("节点类型编辑"): the current kind and the list of kinds to choose from. */
class TEdtNodeTypeDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TEdtNodeTypeDlg(NodeKind current, QWidget *parent = nullptr);

    NodeKind chosenKind() const;
    QListWidget *typeList() const { return m_types; }

    // The chosen kind, or nothing when cancelled.
    static std::optional<NodeKind> chooseKind(QWidget *parent, NodeKind current);

private:
    QListWidget *m_types = nullptr;
};

} // namespace tessel
