/*
 * Shows the given commands in a tree, once under a top node that lists all of them and again under
 * one node per category, and edits the selected command in four fields beside the tree. Selecting
 * an item calls showCommand, which loads the action's shortcut, text, status tip and visibility
 * into the fields while m_filling is set; each field's change signal writes straight back to the
 * action unless m_filling is set. The dialog keeps no copy of the old values, so accept and reject
 * only close it.
 */
#include "gui/shell/TSetActionListShortCutDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace tessel {

namespace {
// Role under which each command item stores its action as a QObject pointer; category nodes and
// the top node have none, so current() yields null for them.
constexpr int ActionRole = Qt::UserRole + 1;

QTreeWidgetItem *commandItem(QTreeWidgetItem *parent, QAction *action)
{
    auto *item = new QTreeWidgetItem(parent, {action->text()});
    item->setIcon(0, action->icon());
    item->setData(0, ActionRole, QVariant::fromValue(static_cast<QObject *>(action)));
    return item;
}
} // namespace

TSetActionListShortCutDlg::TSetActionListShortCutDlg(const QList<QAction *> &actions, QWidget *parent)
    : TBaseDlg(parent)
{
    setObjectName(QStringLiteral("TSetActionListShortCutDlg"));
    setWindowTitle(QStringLiteral("快捷键设置窗口"));
    setHeaderTitle(QStringLiteral("快捷键设置窗口"));
    resize(640, 460);

    auto *row = new QHBoxLayout;
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(240);
    row->addWidget(m_tree, 1);

    auto *form = new QFormLayout;
    m_shortcut = new QKeySequenceEdit(this);
    m_caption = new QLineEdit(this);
    m_hint = new QPlainTextEdit(this);
    m_visible = new QCheckBox(QStringLiteral("显示"), this);
    form->addRow(QStringLiteral("快捷键："), m_shortcut);
    form->addRow(QStringLiteral("名称："), m_caption);
    form->addRow(QStringLiteral("功能提示："), m_hint);
    form->addRow(QString(), m_visible);
    row->addLayout(form, 1);
    contentLayout()->addLayout(row, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    contentLayout()->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    QList<QAction *> listed;
    // Null entries, separators and actions whose tag property is -1 are left out of both the full
    // list and the categories.
    for (QAction *action : actions)
        if (action && !action->isSeparator() && action->property("tag").toInt() != -1)
            listed << action;

    m_all = new QTreeWidgetItem(m_tree, {QStringLiteral("所有")});
    QStringList categories;
    for (QAction *action : std::as_const(listed)) {
        commandItem(m_all, action);
        const QString category = action->property("category").toString();
        // Empty categories and those starting with "--" get no node; each remaining name is listed
        // once and the names are sorted, so an action can appear both under the top node and under
        // its category.
        if (!category.isEmpty() && !category.startsWith(QStringLiteral("--")) &&
            !categories.contains(category))
            categories << category;
    }
    categories.sort();
    for (const QString &category : std::as_const(categories)) {
        auto *node = new QTreeWidgetItem(m_tree, {category});
        for (QAction *action : std::as_const(listed))
            if (action->property("category").toString() == category)
                commandItem(node, action);
    }
    m_tree->collapseAll();

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showCommand(item); });
    // Each editor writes to the action only while a command is selected and showCommand is not
    // filling the fields.
    connect(m_shortcut, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence &keys) {
        if (QAction *action = current(); action && !m_filling)
            action->setShortcut(keys);
    });
    connect(m_caption, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (QAction *action = current(); action && !m_filling) {
            action->setText(text);
            // The selected tree item's text follows the new caption.
            if (QTreeWidgetItem *item = m_tree->currentItem())
                item->setText(0, text);
        }
    });
    connect(m_hint, &QPlainTextEdit::textChanged, this, [this] {
        if (QAction *action = current(); action && !m_filling) {
            // The hint becomes both the status tip and the tooltip; showCommand reads back only
            // the status tip.
            action->setStatusTip(m_hint->toPlainText());
            action->setToolTip(m_hint->toPlainText());
        }
    });
    connect(m_visible, &QCheckBox::toggled, this, [this](bool on) {
        if (QAction *action = current(); action && !m_filling)
            action->setVisible(on);
    });
    showCommand(nullptr);
}

QAction *TSetActionListShortCutDlg::current() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    return item ? qobject_cast<QAction *>(item->data(0, ActionRole).value<QObject *>()) : nullptr;
}

QTreeWidgetItem *TSetActionListShortCutDlg::itemFor(QAction *action) const
{
    // Searches only the top node's children, where each listed action has exactly one item; an
    // action that was filtered out gives null.
    for (int i = 0; i < m_all->childCount(); ++i)
        if (m_all->child(i)->data(0, ActionRole).value<QObject *>() == action)
            return m_all->child(i);
    return nullptr;
}

void TSetActionListShortCutDlg::showCommand(QTreeWidgetItem *item)
{
    // Setting the fields below emits their change signals; m_filling stops those handlers from
    // writing the values straight back to the action.
    m_filling = true;
    QAction *action = item ? qobject_cast<QAction *>(item->data(0, ActionRole).value<QObject *>()) : nullptr;
    for (QWidget *field : {static_cast<QWidget *>(m_shortcut), static_cast<QWidget *>(m_caption),
                           static_cast<QWidget *>(m_hint), static_cast<QWidget *>(m_visible)})
        field->setEnabled(action != nullptr);
    m_shortcut->setKeySequence(action ? action->shortcut() : QKeySequence());
    m_caption->setText(action ? action->text() : QString());
    m_hint->setPlainText(action ? action->statusTip() : QString());
    m_visible->setChecked(action ? action->isVisible() : false);
    m_filling = false;
}

} // namespace tessel
