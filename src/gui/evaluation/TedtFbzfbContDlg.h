#pragma once

#include "core/evaluation/DivisionCatalog.h"
#include "gui/shell/TBaseDlg.h"

#include <QList>

class QMenu;
class QTableWidget;
class QTableWidgetItem;

namespace tessel {

class DbConnection;
class Prompter;

/**
 * "编辑分部（子分部）内容": the division list (left) and the sub-division list (right), each line one
 * catalog row. Every command is a CatalogEditor write done at once; a failed write leaves the
 * grid as it was. The left grid's pop-up menu exports and imports `.zlfb` files
 * (CatalogExchange). Closed with "关闭".
 */
class TedtFbzfbContDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TedtFbzfbContDlg(DbConnection &db, Prompter &prompter, QWidget *parent = nullptr);

    QTableWidget *divisionGrid() const { return m_panes[0].grid; }
    QTableWidget *subDivisionGrid() const { return m_panes[1].grid; }
    QMenu *divisionMenu() const { return m_menu; }

    void reload();
    // 添加 (at the end) and 插入 (before the focused line) on one level.
    void addLine(CatalogLevel level, bool insert);
    // 删除 of the focused line on one level.
    void removeLine(CatalogLevel level);
    void exportDivisions();
    void importDivisions();

protected:
    void done(int result) override;

private:
    struct Pane
    {
        CatalogLevel level = CatalogLevel::Division;
        QTableWidget *grid = nullptr;
        QList<CatalogEntry> entries; // one per grid line, in grid order
    };
    Pane &pane(CatalogLevel level) { return m_panes[level == CatalogLevel::Division ? 0 : 1]; }
    QTableWidget *makeGrid(const QString &name, const QString &codeCaption);
    void fill(Pane &pane);
    void setLineItems(Pane &pane, int line);
    void onItemChanged(Pane &pane, QTableWidgetItem *item);

    DbConnection &m_db;
    Prompter &m_prompter;
    Pane m_panes[2];
    QMenu *m_menu = nullptr;
    bool m_filling = false;
};

} // namespace tessel
