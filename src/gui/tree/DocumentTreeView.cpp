/*
 * Builds a tree of QStandardItems from node rows and switches between a whole load and a filtered
 * load from a tab bar. Each item carries its node's values in custom roles and is indexed by id in
 * m_items. Every editing method finds nodes through that index, and load and removeNode keep it in
 * step with the model. A node's picture depends on its kind, on HasTablesRole (set on every
 * ancestor of a table by markTables), on GeneratedRole and on whether it is expanded. refreshIcon
 * is called again whenever any of these changes.
 */
#include "gui/tree/DocumentTreeView.h"

#include "core/evaluation/GeneratedCells.h"

#include "gui/shell/ProgressWindow.h"
#include "gui/shell/ShellPictures.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace tessel {

DocumentTreeView::DocumentTreeView(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pages = new QTabBar(this);
    m_pages->addTab(QStringLiteral("默认表格"));
    m_pages->addTab(QStringLiteral("用户表格"));
    m_pages->setExpanding(false);
    column->addWidget(m_pages);
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("lstInfo"));
    m_view->setHeaderHidden(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setUniformRowHeights(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_model = new QStandardItemModel(this);
    m_view->setModel(m_model);
    column->addWidget(m_view, 1);

    // load() changes the tab with signals blocked, so only a user's tab change reaches this
    // handler; the check skips a reload of the page already shown.
    connect(m_pages, &QTabBar::currentChanged, this, [this](int page) {
        if (page == m_page)
            return;
        load(page);
        // Clearing the model drops the current index; focusing the first node gives the new page a
        // current node and emits currentNodeChanged for it.
        if (!m_view->currentIndex().isValid())
            focusFirstNode();
        emit pageChanged(page);
    });
    connect(m_view, &QTreeView::clicked, this, &DocumentTreeView::onClicked);
    // The view only has this selection model once setModel has run, so this connection must come
    // after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { emit currentNodeChanged(current.data(IdRole).toString()); });
    // Keeps a directory's open or closed picture in step with its expansion.
    connect(m_view, &QTreeView::expanded, this,
            [this](const QModelIndex &index) { refreshIcon(m_model->itemFromIndex(index), true); });
    connect(m_view, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { refreshIcon(m_model->itemFromIndex(index), false); });
}

void DocumentTreeView::setCurrentNodeColor(const QColor &colour)
{
    m_view->setStyleSheet(
        QStringLiteral("QTreeView::item:selected { background: %1; color: black; }").arg(colour.name()));
}

bool DocumentTreeView::load(int page)
{
    // Any page other than 1 loads the whole tree; for example, load(5) shows page 0.
    m_page = page == 1 ? 1 : 0;
    {
        // Blocked so that setting the tab does not re-enter load through the currentChanged
        // handler.
        const QSignalBlocker blocker(m_pages);
        m_pages->setCurrentIndex(m_page);
    }
    // The model and the id index are cleared together; m_lastClicked is reset so the first click
    // in the new tree expands its node. Without a connection the tree stays empty and load returns
    // false.
    m_model->clear();
    m_items.clear();
    m_lastClicked = QModelIndex();
    if (!m_db)
        return false;
    QList<NodeRow> rows;
    ProgressWindow progress(this);
    m_view->setUpdatesEnabled(false);
    // The rows are built even when the loader reports failure; ok is only passed back to the
    // caller.
    const bool ok = m_page == 1 ? DocumentTreeLoader::loadFiltered(*m_db, rows, &progress)
                                : DocumentTreeLoader::loadWhole(*m_db, rows, &progress);
    build(rows);
    // Marks are applied after build because setNodeGenerated finds nodes through the id index that
    // build fills.
    for (const QString &id : GeneratedCells::markedNodes(*m_db))
        setNodeGenerated(id, true);
    m_view->setUpdatesEnabled(true);
    if (m_model->rowCount() > 0)
        m_view->expand(m_model->index(0, 0));
    return ok;
}

QStandardItem *DocumentTreeView::newItem(const NodeRow &row)
{
    auto *item = new QStandardItem(row.name);
    item->setData(row.id, IdRole);
    // The kind is stored as an int and read back everywhere with nodeKindFromStored.
    item->setData(storedNodeKind(row.kind), KindRole);
    item->setData(row.flag, FlagRole);
    item->setData(row.idxCode, IdxCodeRole);
    item->setData(row.parentId, ParentIdRole);
    item->setData(row.code, CodeRole);
    item->setData(false, HasTablesRole);
    // QHash::insert replaces an existing key, so with a duplicate id only the last item built can
    // be reached through item().
    m_items.insert(row.id, item);
    return item;
}

// A node "with tables" gets its own picture, so every ancestor of a table is marked.
void DocumentTreeView::markTables(QStandardItem *table)
{
    // Starts at the table's parent, so the table itself is not marked, and stops at the first
    // ancestor already marked, whose own ancestors were marked with it. For example, with A/B/T1
    // and A/B/T2, T1 marks B and A, and T2 stops at B.
    for (QStandardItem *up = table->parent(); up && !up->data(HasTablesRole).toBool(); up = up->parent()) {
        up->setData(true, HasTablesRole);
        refreshIcon(up, m_view->isExpanded(up->index()));
    }
}

void DocumentTreeView::build(const QList<NodeRow> &rows)
{
    QList<QStandardItem *> items;
    items.reserve(rows.size());
    for (const NodeRow &row : rows) {
        QStandardItem *item = newItem(row);
        // row.parent is the position of an earlier row in rows, so a parent must come before its
        // children; a negative or not-yet-built position makes the node top-level. For example,
        // rows [root(-1), dir(0), table(1)] build root > dir > table.
        if (row.parent >= 0 && row.parent < items.size())
            items.at(row.parent)->appendRow(item);
        else
            m_model->appendRow(item);
        items << item;
    }
    // Runs after every item is attached, because markTables walks the parent links.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).kind == NodeKind::Table)
            markTables(items.at(i));
    }
    // Pictures are set last, once HasTablesRole is final for every item; all nodes start out drawn
    // as collapsed.
    for (QStandardItem *item : std::as_const(items))
        refreshIcon(item, false);
}

void DocumentTreeView::refreshIcon(QStandardItem *item, bool expanded)
{
    if (!item)
        return;
    using Node = ShellPictures::Node;
    const bool withTables = item->data(HasTablesRole).toBool();
    Node kind = Node::Other;
    // A lone top-level item gets the project picture whatever its kind; when there are several
    // top-level items, each gets the picture of its kind.
    if (!item->parent() && m_model->rowCount() == 1) {
        kind = Node::Project;
    } else {
        // The switch has no default, so a kind not listed keeps the Other picture.
        switch (nodeKindFromStored(item->data(KindRole).toInt())) {
        case NodeKind::Directory:
            // A directory that holds tables shows the same picture whether it is open or closed.
            kind = withTables ? Node::FolderWithTables : (expanded ? Node::FolderOpen : Node::FolderClosed);
            break;
        case NodeKind::Template:
            kind = withTables ? Node::TemplateWithTables : Node::Template;
            break;
        case NodeKind::Table:
            kind = Node::Table;
            break;
        }
    }
    item->setIcon(item->data(GeneratedRole).toBool() ? generatedIcon(int(kind))
                                                     : ShellPictures::nodeIcon(kind));
}

const QString DocumentTreeView::GeneratedTip = QStringLiteral("此表含生成的学习数据（非实测值）");

QIcon DocumentTreeView::generatedIcon(int kind)
{
    // The node's picture with a small orange dot in its lower right corner.
    static QHash<int, QIcon> icons;
    // Pictures are cached per kind in a function-level static, so each is drawn at most once for
    // the life of the program.
    auto it = icons.constFind(kind);
    if (it != icons.constEnd())
        return *it;
    QPixmap pixmap = ShellPictures::nodeIcon(ShellPictures::Node(kind)).pixmap(16, 16);
    // When the node picture gives no pixmap, the dot is drawn on a transparent 16x16 pixmap
    // instead.
    if (pixmap.isNull()) {
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(QColor(0xf0, 0x80, 0x00));
    // On a 16-pixel pixmap size is 8, so the dot's bounding rectangle is 7 by 7 at (8, 8), inside
    // the lower right quarter.
    const int size = pixmap.width() / 2;
    painter.drawEllipse(QRect(pixmap.width() - size, pixmap.height() - size, size - 1, size - 1));
    painter.end();
    return *icons.insert(kind, QIcon(pixmap));
}

void DocumentTreeView::setNodeGenerated(const QString &id, bool generated)
{
    // The hash keys are case-sensitive, so the upper-case form is tried first and then the id as
    // given; "ab1" finds a node loaded as "AB1" or as "ab1".
    QStandardItem *node = item(id.toUpper());
    if (!node)
        node = item(id);
    // An unknown id, or a state that is already set, changes nothing and redraws nothing.
    if (!node || node->data(GeneratedRole).toBool() == generated)
        return;
    node->setData(generated, GeneratedRole);
    node->setToolTip(generated ? GeneratedTip : QString());
    refreshIcon(node, m_view->isExpanded(node->index()));
}

void DocumentTreeView::onClicked(const QModelIndex &index)
{
    // Emitted on every click, including a repeated click on the same node; the name is the item's
    // display text.
    emit nodeClicked(index.data().toString(), nodeKindFromStored(index.data(KindRole).toInt()));
    // A second click on the node clicked last only emits the signal and leaves the expansion as
    // the user set it.
    if (index == m_lastClicked)
        return;
    m_lastClicked = index;
    // Keep the tree short: the clicked node opens one level, its siblings close.
    expandAlone(index.data(IdRole).toString());
}

std::optional<NodeKind> DocumentTreeView::currentNodeKind() const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return nodeKindFromStored(current.data(KindRole).toInt());
}

QString DocumentTreeView::currentNodeId() const
{
    // With no current node the invalid index yields an empty id.
    return m_view->currentIndex().data(IdRole).toString();
}

QString DocumentTreeView::currentNodeName() const
{
    return m_view->currentIndex().data().toString();
}

void DocumentTreeView::focusFirstNode()
{
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, 0));
}

int DocumentTreeView::topLevelCount() const
{
    return m_model->rowCount();
}

QModelIndex DocumentTreeView::indexOf(const QString &id) const
{
    const QStandardItem *node = item(id);
    return node ? node->index() : QModelIndex();
}

NodeRow DocumentTreeView::row(const QString &id) const
{
    NodeRow row;
    const QStandardItem *node = item(id);
    // An unknown id returns a default NodeRow whose id is empty.
    if (!node)
        return row;
    row.id = id;
    row.name = node->text();
    row.kind = nodeKindFromStored(node->data(KindRole).toInt());
    row.flag = node->data(FlagRole).toInt();
    row.idxCode = node->data(IdxCodeRole).toString();
    row.parentId = node->data(ParentIdRole).toString();
    row.code = node->data(CodeRole).toString();
    // The level is derived from the index code.
    row.level = PositionCode::level(row.idxCode);
    return row;
}

QStandardItem *DocumentTreeView::addNode(const NodeRow &row, const QString &parentId)
{
    QStandardItem *node = newItem(row);
    // An empty or unloaded parentId makes the node top-level.
    if (QStandardItem *parent = item(parentId))
        parent->appendRow(node);
    else
        m_model->appendRow(node);
    // The node's own picture is set first; markTables then marks and redraws its ancestors when it
    // is a table.
    refreshIcon(node, false);
    if (row.kind == NodeKind::Table)
        markTables(node);
    return node;
}

void DocumentTreeView::forget(QStandardItem *node)
{
    // Descendants' ids are removed too, so the index holds no entries for items that removeRow is
    // about to delete.
    for (int i = 0; i < node->rowCount(); ++i)
        forget(node->child(i));
    m_items.remove(node->data(IdRole).toString());
}

void DocumentTreeView::removeNode(const QString &id)
{
    QStandardItem *node = item(id);
    if (!node)
        return;
    // forget must run before removeRow, which deletes the item and its children; reading their ids
    // afterwards would use freed items.
    forget(node);
    if (QStandardItem *parent = node->parent())
        parent->removeRow(node->row());
    else
        m_model->removeRow(node->row());
}

void DocumentTreeView::setNodeName(const QString &id, const QString &name)
{
    if (QStandardItem *node = item(id))
        node->setText(name);
}

void DocumentTreeView::setNodeKind(const QString &id, NodeKind kind)
{
    if (QStandardItem *node = item(id)) {
        node->setData(storedNodeKind(kind), KindRole);
        refreshIcon(node, m_view->isExpanded(node->index()));
        // Becoming a table marks the ancestors as holding tables.
        if (kind == NodeKind::Table)
            markTables(node);
    }
}

void DocumentTreeView::setNodeIdxCode(const QString &id, const QString &idxCode)
{
    // Only the stored code changes; the node keeps its place in the tree, while selectedIds orders
    // by this value.
    if (QStandardItem *node = item(id))
        node->setData(idxCode, IdxCodeRole);
}

QString DocumentTreeView::siblingId(const QString &id, int delta) const
{
    const QModelIndex index = indexOf(id);
    if (!index.isValid())
        return {};
    // siblingAtRow gives an invalid index past either end, whose id is empty; for example, the
    // first child with delta -1 asks for row -1 and gets "".
    return index.siblingAtRow(index.row() + delta).data(IdRole).toString();
}

bool DocumentTreeView::swapWithSibling(const QString &id, int delta)
{
    QStandardItem *node = item(id);
    const QString other = siblingId(id, delta);
    // Without a sibling in that direction nothing moves and false is returned.
    if (!node || other.isEmpty())
        return false;
    // Both states are read before takeRow, because the node's index changes when it is moved.
    const bool wasCurrent = m_view->currentIndex() == node->index();
    const bool expanded = m_view->isExpanded(node->index());
    // Top-level nodes use the invisible root, so both cases take the same takeRow and insertRow
    // path.
    QStandardItem *parent = node->parent() ? node->parent() : m_model->invisibleRootItem();
    const int from = node->row();
    // takeRow keeps the items (and their children), so the id index stays valid.
    const QList<QStandardItem *> taken = parent->takeRow(from);
    // After the take, the later rows move up by one. For example, with from 2 and delta 1, old row
    // 3 becomes row 2 and the node goes in at 3, after it; with delta -1 it goes in at 1, before
    // old row 1.
    parent->insertRow(from + delta, taken);
    // Taking the row drops the view's expansion state for it, so the state recorded before the
    // move is restored.
    m_view->setExpanded(node->index(), expanded);
    if (wasCurrent) {
        // The same node becomes current again, so currentNodeChanged is kept from firing.
        const QSignalBlocker blocker(m_view->selectionModel());
        m_view->setCurrentIndex(node->index());
    }
    return true;
}

QStringList DocumentTreeView::subtreeIds(const QString &id) const
{
    QStringList ids;
    // A std::function lets the lambda call itself; each node is listed before its children, so the
    // list is in pre-order.
    const std::function<void(const QStandardItem *)> walk = [&](const QStandardItem *node) {
        ids << node->data(IdRole).toString();
        for (int i = 0; i < node->rowCount(); ++i)
            walk(node->child(i));
    };
    if (const QStandardItem *node = item(id))
        walk(node);
    return ids;
}

QString DocumentTreeView::focusAfterRemoval(const QString &id) const
{
    const QModelIndex index = indexOf(id);
    if (!index.isValid())
        return {};
    // The next sibling is preferred, then the previous one.
    for (int delta : {1, -1}) {
        const QString sibling = siblingId(id, delta);
        if (!sibling.isEmpty())
            return sibling;
    }
    // With no siblings this follows what is visible; for an only child it is the next visible node
    // below it, or else the node above it.
    const QModelIndex below = m_view->indexBelow(index);
    if (below.isValid())
        return below.data(IdRole).toString();
    return m_view->indexAbove(index).data(IdRole).toString();
}

QStringList DocumentTreeView::selectedIds() const
{
    QModelIndexList indexes = m_view->selectionModel()->selectedRows();
    // Ordered by comparing index codes as strings, not by position in the model.
    std::sort(indexes.begin(), indexes.end(), [this](const QModelIndex &a, const QModelIndex &b) {
        return a.data(IdxCodeRole).toString() < b.data(IdxCodeRole).toString();
    });
    QStringList ids;
    for (const QModelIndex &index : std::as_const(indexes))
        ids << index.data(IdRole).toString();
    return ids;
}

void DocumentTreeView::focusNode(const QString &id)
{
    const QModelIndex index = indexOf(id);
    if (!index.isValid())
        return;
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

bool DocumentTreeView::goToNode(const QString &id)
{
    const QModelIndex target = indexOf(id);
    if (!target.isValid())
        return false;
    // A node that is already current returns true without collapsing anything.
    if (m_view->currentIndex() == target)
        return true;
    // Every other branch is closed; the first top-level node and each ancestor of the target are
    // then opened so the target is visible.
    m_view->collapseAll();
    if (m_model->rowCount() > 0)
        m_view->expand(m_model->index(0, 0));
    for (QModelIndex up = target.parent(); up.isValid(); up = up.parent())
        m_view->expand(up);
    m_view->setCurrentIndex(target);
    m_view->scrollTo(target);
    return true;
}

void DocumentTreeView::setSubtreeExpanded(const QString &id, bool expanded)
{
    const QModelIndex index = indexOf(id);
    if (!index.isValid())
        return;
    if (expanded) {
        m_view->expandRecursively(index);
        return;
    }
    // Descendants are collapsed before the node itself, so reopening it later shows every level
    // below it closed.
    const std::function<void(const QModelIndex &)> close = [&](const QModelIndex &node) {
        for (int i = 0; i < m_model->rowCount(node); ++i)
            close(m_model->index(i, 0, node));
        m_view->collapse(node);
    };
    close(index);
}

void DocumentTreeView::expandAlone(const QString &id)
{
    const QModelIndex index = indexOf(id);
    if (!index.isValid())
        return;
    const QModelIndex parent = index.parent();
    // Only direct siblings are collapsed; the expansion state of their descendants is kept for
    // when they are opened again.
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex sibling = m_model->index(row, 0, parent);
        if (sibling != index)
            m_view->collapse(sibling);
    }
    m_view->expand(index);
}

} // namespace tessel
