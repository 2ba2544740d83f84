#pragma once

#include "core/tree/DocumentTreeLoader.h"

#include <QHash>
#include <QIcon>
#include <QModelIndex>
#include <QWidget>

#include <optional>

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
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindRole,
        FlagRole,
        IdxCodeRole,
        HasTablesRole,
        ParentIdRole,
        CodeRole,
        GeneratedRole // the table holds generated (not measured) values
    };
    // The tooltip of a node that holds generated values.
    static const QString GeneratedTip;

    explicit DocumentTreeView(QWidget *parent = nullptr);

    void setConnection(const DbConnection *db) { m_db = db; }
    // 0 whole tree, 1 filtered tree; reloads.
    bool load(int page);
    int page() const { return m_page; }
    void setCurrentNodeColor(const QColor &colour);

    QTreeView *view() const { return m_view; }
    QStandardItemModel *model() const { return m_model; }
    QTabBar *pageBar() const { return m_pages; }
    // Nothing when no node is focused.
    std::optional<NodeKind> currentNodeKind() const;
    QString currentNodeId() const;
    QString currentNodeName() const;
    void focusFirstNode();
    int topLevelCount() const;

    // ---- Editing the loaded tree (after the database statement succeeded) -------------------
    QStandardItem *item(const QString &id) const { return m_items.value(id); }
    // The seven values of a loaded node (parent index and level left unset).
    NodeRow row(const QString &id) const;
    // Appends a node as the last child of parentId (or as the last top-level node when the
    // parent is not loaded) and returns it.
    QStandardItem *addNode(const NodeRow &row, const QString &parentId);
    void removeNode(const QString &id);
    void setNodeName(const QString &id, const QString &name);
    void setNodeKind(const QString &id, NodeKind kind);
    void setNodeIdxCode(const QString &id, const QString &idxCode);
    // Shows whether the node holds generated values (tooltip and a small mark on its picture).
    void setNodeGenerated(const QString &id, bool generated);
    // Swaps the node with its previous (delta -1) or next (delta 1) sibling in the tree.
    bool swapWithSibling(const QString &id, int delta);
    // The sibling before (-1) or after (1) the node; empty when there is none.
    QString siblingId(const QString &id, int delta) const;
    // The node and all its loaded descendants, in tree order.
    QStringList subtreeIds(const QString &id) const;
    // Where the focus goes when the node disappears: next sibling, previous sibling, next node,
    // previous node.
    QString focusAfterRemoval(const QString &id) const;
    // The identifiers of the selected nodes, in tree order.
    QStringList selectedIds() const;
    void focusNode(const QString &id);
    // Collapses the whole tree, opens the first top-level node and the path to the node, then
    // focuses it and scrolls it into view. False when the node is not loaded.
    bool goToNode(const QString &id);
    void setSubtreeExpanded(const QString &id, bool expanded);
    // Opens the node one level and closes its siblings.
    void expandAlone(const QString &id);

signals:
    void nodeClicked(const QString &name, tessel::NodeKind kind);
    // The focused node changed (an empty id when none is focused).
    void currentNodeChanged(const QString &id);
    void pageChanged(int page);

private:
    static QIcon generatedIcon(int kind);
    void build(const QList<NodeRow> &rows);
    void refreshIcon(QStandardItem *item, bool expanded);
    void onClicked(const QModelIndex &index);
    QStandardItem *newItem(const NodeRow &row);
    void markTables(QStandardItem *table);
    void forget(QStandardItem *item);
    QModelIndex indexOf(const QString &id) const;

    const DbConnection *m_db = nullptr;
    QTabBar *m_pages = nullptr;
    QTreeView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
    int m_page = 0;
    QPersistentModelIndex m_lastClicked;
    QHash<QString, QStandardItem *> m_items;
};

} // namespace tessel
