#pragma once

#include "gui/shell/TBaseDlg.h"

#include <optional>

class QListWidget;

namespace tessel {

/** The node type dialog ("节点类型编辑"): the current type and the list of types to choose from. */
class TEdtNodeTypeDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TEdtNodeTypeDlg(int currentType, QWidget *parent = nullptr);

    int chosenType() const;
    QListWidget *typeList() const { return m_types; }

    // The chosen type (0 directory, 1 template, 2 table), or nothing when cancelled.
    static std::optional<int> chooseType(QWidget *parent, int currentType);

private:
    QListWidget *m_types = nullptr;
};

} // namespace tessel
