/*
 * Mirrors the items of one kind in ContentLibrary as a QTreeWidget: each add, rename and delete is
 * written to the library first, and reload() then rebuilds the whole tree from it. itemLeft and
 * itemEntered bracket every change of the shown item, and reload and done also call itemLeft, so a
 * subclass can store its panel before the item changes or the dialog closes. m_loading mutes the
 * tree's signals during a rebuild.
 */
#include "gui/table/TLibraryTreeDlg.h"

#include "gui/workbook/DialogButtons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessel {

namespace {
constexpr int IdRole = Qt::UserRole;
}

TLibraryTreeDlg::TLibraryTreeDlg(ContentLibrary &library, int kind, const QString &caption,
                                 const QString &onlyItem, QWidget *parent)
    : TBaseDlg(parent), m_library(library), m_kind(kind), m_onlyItem(onlyItem.toUpper())
{
    setWindowTitle(caption);
    setHeaderTitle(caption);
    resize(860, 560);
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvInfo"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(280);
    left->addWidget(m_tree);
    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("添加节点"), this);
    m_addChild = new QPushButton(QStringLiteral("添加下级节点"), this);
    m_delete = new QPushButton(QStringLiteral("删除节点"), this);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_addChild->setObjectName(QStringLiteral("btnAddChild"));
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_addChild);
    buttons->addWidget(m_delete);
    left->addLayout(buttons);
    row->addLayout(left, 1);
    m_panel = new QVBoxLayout;
    row->addLayout(m_panel, 2);
    contentLayout()->addLayout(row);
    DialogButtons::add(this, contentLayout());

    connect(m_add, &QPushButton::clicked, this, [this] { add(false); });
    connect(m_addChild, &QPushButton::clicked, this, [this] { add(true); });
    connect(m_delete, &QPushButton::clicked, this, &TLibraryTreeDlg::removeFocused);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { onCurrentChanged(current); });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_loading)
            return;
        // A rename that fails leaves the tree as the library has it.
        if (!m_library.rename(item->data(0, IdRole).toString(), item->text(0)))
            reload(item->data(0, IdRole).toString());
    });
    const bool single = !m_onlyItem.isEmpty();
    m_add->setEnabled(!single);
    m_addChild->setEnabled(!single);
    m_delete->setEnabled(!single);
    // Queued so the first build runs once the event loop turns, after a subclass constructor has
    // made its panel; called from here, the virtual itemEntered would reach only this class's
    // empty version.
    QMetaObject::invokeMethod(
        this, [this] { reload(m_onlyItem); }, Qt::QueuedConnection);
}

void TLibraryTreeDlg::reload(const QString &focus)
{
    // Lets the subclass store its panel for the item shown so far before the tree is rebuilt.
    if (!m_shown.isEmpty())
        itemLeft(m_shown);
    m_shown.clear();
    m_loading = true;
    m_tree->clear();
    QList<QTreeWidgetItem *> made;
    const QList<LibraryItem> items = m_library.items(m_kind);
    for (const LibraryItem &item : items) {
        QTreeWidgetItem *node = nullptr;
        if (!m_onlyItem.isEmpty()) {
            if (item.id != m_onlyItem) {
                // A null placeholder keeps made parallel to items, so the parent indexes used
                // below still line up.
                made << nullptr;
                continue;
            }
            node = new QTreeWidgetItem(m_tree);
        } else if (item.parent >= 0 && made.value(item.parent)) {
            node = new QTreeWidgetItem(made.value(item.parent));
        } else {
            node = new QTreeWidgetItem(m_tree);
        }
        node->setText(0, item.name);
        node->setData(0, IdRole, item.id);
        if (m_onlyItem.isEmpty())
            node->setFlags(node->flags() | Qt::ItemIsEditable);
        made << node;
    }
    m_tree->expandAll();
    m_loading = false;
    QTreeWidgetItem *current = nullptr;
    // An empty focus picks the first node; otherwise the node whose id equals the upper-cased
    // focus, so focus "ab" picks id "AB".
    for (QTreeWidgetItem *node : std::as_const(made))
        if (node && (focus.isEmpty() ? !current : node->data(0, IdRole).toString() == focus.toUpper()))
            current = node;
    m_tree->setCurrentItem(current);
    // With nothing to focus, setCurrentItem on the already cleared tree emits no change, so the
    // handler is called directly to tell the subclass and update the buttons.
    if (!current)
        onCurrentChanged(nullptr);
}

QString TLibraryTreeDlg::focusedId() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, IdRole).toString() : QString();
}

void TLibraryTreeDlg::focusItem(const QString &id)
{
    reload(id);
}

bool TLibraryTreeDlg::mayDelete(const QString &id) const
{
    return !m_library.hasChildren(id);
}

void TLibraryTreeDlg::add(bool child)
{
    const QString focused = focusedId();
    if (child && focused.isEmpty())
        return;
    const std::optional<LibraryItem> item =
        child ? m_library.addChild(m_kind, focused) : m_library.addItem(m_kind, focused);
    if (!item)
        return;
    reload(item->id);
    if (QTreeWidgetItem *current = m_tree->currentItem())
        m_tree->editItem(current, 0);
}

void TLibraryTreeDlg::removeFocused()
{
    const QString focused = focusedId();
    if (focused.isEmpty() || !mayDelete(focused))
        return;
    // Cleared first so the reload below does not call itemLeft for an item that no longer exists.
    m_shown.clear(); // the item goes: nothing of it is stored
    if (m_library.remove(focused))
        reload();
}

void TLibraryTreeDlg::onCurrentChanged(QTreeWidgetItem *current)
{
    if (m_loading)
        return;
    if (!m_shown.isEmpty())
        itemLeft(m_shown);
    m_shown = current ? current->data(0, IdRole).toString() : QString();
    itemEntered(m_shown);
    updateButtons();
}

void TLibraryTreeDlg::updateButtons()
{
    if (!m_onlyItem.isEmpty())
        return;
    m_addChild->setEnabled(!m_shown.isEmpty());
    m_delete->setEnabled(!m_shown.isEmpty() && mayDelete(m_shown));
}

void TLibraryTreeDlg::done(int result)
{
    // Runs on accept and reject alike, so panel edits are kept even when the dialog is cancelled.
    if (!m_shown.isEmpty())
        itemLeft(m_shown);
    TBaseDlg::done(result);
}

} // namespace tessel
