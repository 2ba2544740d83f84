#pragma once

#include "core/tree/TemplateVisibility.h"
#include "gui/shell/TBaseDlg.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tessel {

class DbConnection;

/**
 * The template visibility dialog ("选择目录模板窗"): every directory and template with a tick
 * box, hidden ones unticked. Ticking hidden nodes and confirming shows them again.
 */
class TShowHideTemplateDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TShowHideTemplateDlg(DbConnection &db, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    // Clicks the tick box of the row (tree order).
    void clickRow(int row);
    const TemplateVisibility::Data &data() const { return m_data; }

    void accept() override;

    // True when the user confirmed and the nodes were shown; the caller reloads its tree.
    static bool edit(DbConnection &db, QWidget *parent);

private:
    void syncTicks();

    DbConnection &m_db;
    TemplateVisibility::Data m_data;
    QTreeWidget *m_tree = nullptr;
    QList<QTreeWidgetItem *> m_items;
    bool m_syncing = false;
};

} // namespace tessel
