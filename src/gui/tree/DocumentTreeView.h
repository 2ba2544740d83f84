#pragma once

#include "core/tree/DocumentTreeLoader.h"

#include <QModelIndex>
#include <QWidget>

class QStandardItem;
class QStandardItemModel;
class QTabBar;
class QTreeView;

namespace tessel {

class DbConnection;

/**
 * The document tree of a project window: the pages "默认表格" (every visible node) and "用户表格"
 * (tables and the nodes above them), built from the rows DocumentTreeLoader returns, with a
 * picture per kind of node. Read-only here; the tree's commands act on it from outside.
 */
class DocumentTreeView : public QWidget
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, TypeRole, FlagRole, IdxCodeRole, HasTablesRole };

    explicit DocumentTreeView(QWidget *parent = nullptr);

    void setConnection(const DbConnection *db) { m_db = db; }
    // 0 whole tree, 1 filtered tree; reloads.
    bool load(int page);
    int page() const { return m_page; }
    void setCurrentNodeColor(const QColor &colour);

    QTreeView *view() const { return m_view; }
    QStandardItemModel *model() const { return m_model; }
    QTabBar *pageBar() const { return m_pages; }
    // -1 when no node is focused.
    int currentNodeType() const;
    QString currentNodeId() const;
    QString currentNodeName() const;
    void focusFirstNode();
    int topLevelCount() const;

signals:
    void nodeClicked(const QString &name, int type);
    void currentNodeChanged(const QString &id, int type);
    void pageChanged(int page);

private:
    void build(const QList<TreeNodeRow> &rows);
    void refreshIcon(QStandardItem *item, bool expanded);
    void onClicked(const QModelIndex &index);

    const DbConnection *m_db = nullptr;
    QTabBar *m_pages = nullptr;
    QTreeView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
    int m_page = 0;
    QModelIndex m_lastClicked;
};

} // namespace tessel
