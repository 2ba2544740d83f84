/*
 * Shows the template visibility data as a checkable tree and saves it on accept. Items are built
 * in row order, so an index in m_items is the row number the tick model uses. User changes go
 * through clickRow, which lets the model decide and rewrites every tick; m_syncing keeps those
 * rewrites from counting as clicks.
 */
#include "gui/tree/TShowHideTemplateDlg.h"

#include "gui/shell/ProgressWindow.h"
#include "gui/shell/ShellPictures.h"
#include "gui/workbook/DialogButtons.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessel {

TShowHideTemplateDlg::TShowHideTemplateDlg(DbConnection &db, QWidget *parent) : TBaseDlg(parent), m_db(db)
{
    setObjectName(QStringLiteral("TShowHideTemplateDlg"));
    setWindowTitle(QStringLiteral("选择目录模板窗"));
    setHeaderTitle(QStringLiteral("选择目录模板窗"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvTemplates"));
    m_tree->setHeaderHidden(true);
    contentLayout()->addWidget(m_tree, 1);
    DialogButtons::add(this, contentLayout());

    {
        ProgressWindow progress(this);
        TemplateVisibility::load(m_db, m_data, &progress);
    }
    for (const NodeRow &row : std::as_const(m_data.rows)) {
        // A row's parent must come earlier in the rows; an index out of range makes the item a
        // top-level node.
        QTreeWidgetItem *parentItem =
            row.parent >= 0 && row.parent < m_items.size() ? m_items.at(row.parent) : nullptr;
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_tree);
        item->setText(0, row.name);
        item->setIcon(0, ShellPictures::nodeIcon(row.kind == NodeKind::Directory
                                                     ? ShellPictures::Node::FolderClosed
                                                     : ShellPictures::Node::Template));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        m_items << item;
    }
    syncTicks();
    // Connected after the first syncTicks, and each later sync is guarded by m_syncing, so only
    // user changes reach clickRow.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_syncing)
            clickRow(int(m_items.indexOf(item)));
    });
    if (!m_items.isEmpty()) {
        m_tree->setCurrentItem(m_items.first());
        m_items.first()->setExpanded(true);
    }
    resize(460, 560);
}

void TShowHideTemplateDlg::syncTicks()
{
    m_syncing = true;
    for (int row = 0; row < m_items.size(); ++row)
        m_items.at(row)->setCheckState(0, m_data.ticks.isTicked(row) ? Qt::Checked : Qt::Unchecked);
    m_syncing = false;
}

void TShowHideTemplateDlg::clickRow(int row)
{
    // Nodes visible when the dialog opened are locked; the tick model says what a click does.
    m_data.ticks.click(row);
    syncTicks();
}

void TShowHideTemplateDlg::accept()
{
    ProgressWindow progress(this);
    TemplateVisibility::save(m_db, m_data, &progress);
    TBaseDlg::accept();
}

bool TShowHideTemplateDlg::edit(DbConnection &db, QWidget *parent)
{
    TShowHideTemplateDlg dialog(db, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tessel
