#include "gui/tree/DocumentTreeView.h"

#include "gui/shell/ProgressWindow.h"
#include "gui/shell/ShellPictures.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>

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
    m_model = new QStandardItemModel(this);
    m_view->setModel(m_model);
    column->addWidget(m_view, 1);

    connect(m_pages, &QTabBar::currentChanged, this, [this](int page) {
        if (page == m_page)
            return;
        load(page);
        if (!m_view->currentIndex().isValid())
            focusFirstNode();
        emit pageChanged(page);
    });
    connect(m_view, &QTreeView::clicked, this, &DocumentTreeView::onClicked);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                emit currentNodeChanged(current.data(IdRole).toString(),
                                        current.isValid() ? current.data(TypeRole).toInt() : -1);
            });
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
    m_page = page == 1 ? 1 : 0;
    {
        const QSignalBlocker blocker(m_pages);
        m_pages->setCurrentIndex(m_page);
    }
    m_model->clear();
    m_lastClicked = QModelIndex();
    if (!m_db)
        return false;
    QList<TreeNodeRow> rows;
    ProgressWindow progress(this);
    m_view->setUpdatesEnabled(false);
    const bool ok = m_page == 1 ? DocumentTreeLoader::loadFiltered(*m_db, rows, &progress)
                                : DocumentTreeLoader::loadWhole(*m_db, rows, &progress);
    build(rows);
    m_view->setUpdatesEnabled(true);
    if (m_model->rowCount() > 0)
        m_view->expand(m_model->index(0, 0));
    return ok;
}

void DocumentTreeView::build(const QList<TreeNodeRow> &rows)
{
    QList<QStandardItem *> items;
    items.reserve(rows.size());
    for (const TreeNodeRow &row : rows) {
        auto *item = new QStandardItem(row.name);
        item->setData(row.id, IdRole);
        item->setData(row.type, TypeRole);
        item->setData(row.flag, FlagRole);
        item->setData(row.idxCode, IdxCodeRole);
        item->setData(false, HasTablesRole);
        if (row.parent >= 0 && row.parent < items.size())
            items.at(row.parent)->appendRow(item);
        else
            m_model->appendRow(item);
        items << item;
    }
    // A node "with tables" gets its own picture, so mark every ancestor of a table.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).type != DocumentTreeLoader::Table)
            continue;
        for (QStandardItem *up = items.at(i)->parent(); up && !up->data(HasTablesRole).toBool();
             up = up->parent())
            up->setData(true, HasTablesRole);
    }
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
    if (!item->parent() && m_model->rowCount() == 1) {
        kind = Node::Project;
    } else {
        switch (item->data(TypeRole).toInt()) {
        case DocumentTreeLoader::Directory:
            kind = withTables ? Node::FolderWithTables : (expanded ? Node::FolderOpen : Node::FolderClosed);
            break;
        case DocumentTreeLoader::Template:
            kind = withTables ? Node::TemplateWithTables : Node::Template;
            break;
        case DocumentTreeLoader::Table:
            kind = Node::Table;
            break;
        default:
            break;
        }
    }
    item->setIcon(ShellPictures::nodeIcon(kind));
}

void DocumentTreeView::onClicked(const QModelIndex &index)
{
    emit nodeClicked(index.data().toString(), index.data(TypeRole).toInt());
    if (index == m_lastClicked)
        return;
    m_lastClicked = index;
    // Keep the tree short: the clicked node opens one level, its siblings close.
    const QModelIndex parent = index.parent();
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex sibling = m_model->index(row, 0, parent);
        if (sibling != index)
            m_view->collapse(sibling);
    }
    m_view->expand(index);
}

int DocumentTreeView::currentNodeType() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.data(TypeRole).toInt() : -1;
}

QString DocumentTreeView::currentNodeId() const
{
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

} // namespace tessel
