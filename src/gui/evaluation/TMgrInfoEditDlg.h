#pragma once

#include "core/evaluation/DivisionCatalog.h"
#include "core/evaluation/NodeCodeSheet.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/shell/TBaseDlg.h"

#include <QColor>
#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

namespace tessel {

class DbConnection;
class Prompter;

/**
 * "项目信息编辑窗": the visible tree with each node's catalog code ("编号", picked from the sub-item
 * list), its name and its standard switch ("是否国标"). The rules are NodeCodeSheet's; "确定"
 * stores the template lines in one transaction and closes, "取消" closes without storing.
 */
class TMgrInfoEditDlg : public TBaseDlg
{
    Q_OBJECT
public:
    enum Column { CodeColumn, NameColumn, NationalColumn };

    // focusColour is handed on to the sub-item name editor ("编辑").
    TMgrInfoEditDlg(DbConnection &db, Prompter &prompter, const QColor &focusColour = {},
                    QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    const NodeCodeSheet &sheet() const { return m_sheet; }
    // The choices of the code drop-down: every sub-item in code order.
    const QList<CatalogEntry> &subItems() const { return m_subItems; }

    void editSubItems();
    void setAllNational();
    void refreshLotCodes();

protected:
    void done(int result) override;

private:
    void fillTree();
    void showLine(int line);
    void onItemChanged(QTreeWidgetItem *item, int column);
    void reloadSubItems();

    DbConnection &m_db;
    Prompter &m_prompter;
    QColor m_focusColour;
    ProgressWindow m_progress;
    NodeCodeSheet m_sheet;
    QList<CatalogEntry> m_subItems;
    QList<QTreeWidgetItem *> m_items; // one per sheet line
    QTreeWidget *m_tree = nullptr;
    bool m_filling = false;
};

} // namespace tessel
