#pragma once

#include "core/evaluation/DivisionCatalog.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/shell/TBaseDlg.h"

#include <QColor>
#include <QList>

class QMenu;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace tessel {

class DbConnection;
class Prompter;

/**
 * "分项名称编辑": the sub-item list, one grid line per catalog row ("编号", "名称"). Every edit is a
 * CatalogEditor write done at once; a failed write leaves the line as stored. The pop-up menu
 * imports sub-item names from Excel (SubItemNameImport) and exports and imports `.zlsi` files
 * (CatalogExchange). exec() is Accepted when closed with "确定".
 */
class TFbThiNameDlg : public TBaseDlg
{
    Q_OBJECT
public:
    // focusColour: the configured current-node colour for the focused line (invalid: the style's).
    TFbThiNameDlg(DbConnection &db, Prompter &prompter, const QColor &focusColour = {},
                  QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QMenu *gridMenu() const { return m_menu; }

    void reload();
    void addLine();
    void removeLine();
    void importExcel();
    void exportStructure();
    void importStructure();

protected:
    void done(int result) override;

private:
    void setLineItems(int line);
    void onItemChanged(QTableWidgetItem *item);

    DbConnection &m_db;
    Prompter &m_prompter;
    ProgressWindow m_progress;
    QList<CatalogEntry> m_entries; // one per grid line
    QTableWidget *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
};

} // namespace tessel
