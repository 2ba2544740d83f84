/*
 * Implements a QMenu whose only item is a QWidgetAction holding one panel: a column of tool
 * buttons on the left and a captioned list on the right. addCommand and addSubmenu insert their
 * buttons above the column's trailing stretch, so buttons appear top to bottom in call order, and
 * triggering any of them closes the menu. A click on a list item closes the menu and then emits
 * sideItemChosen with the item's text.
 */
#include "gui/shell/RibbonApplicationMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace tessel {

RibbonApplicationMenu::RibbonApplicationMenu(const QString &sideCaption, QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("RibbonApplicationMenu"));
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    auto *left = new QWidget(panel);
    m_column = new QVBoxLayout(left);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(2);
    // This stretch stays last; every button is inserted at count() - 1, just before it.
    m_column->addStretch(1);
    row->addWidget(left);

    auto *right = new QWidget(panel);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(8, 0, 0, 0);
    auto *caption = new QLabel(sideCaption, right);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    rightColumn->addWidget(caption);
    m_side = new QListWidget(right);
    m_side->setObjectName(QStringLiteral("SidePane"));
    m_side->setMinimumSize(360, 240);
    m_side->setFrameShape(QFrame::NoFrame);
    rightColumn->addWidget(m_side, 1);
    row->addWidget(right, 1);

    connect(m_side, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The text is read before close() and emitted afterwards, so receivers see the menu
        // already closed and may refill the side pane without the item being touched again.
        const QString text = item->text();
        close();
        emit sideItemChosen(text);
    });

    auto *action = new QWidgetAction(this);
    action->setDefaultWidget(panel);
    addAction(action);
}

void RibbonApplicationMenu::addCommand(QAction *action)
{
    // The button is created without a parent; insertWidget reparents it into the left column.
    auto *button = new QToolButton;
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setMinimumWidth(150);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A button inside a widget action does not close the menu by itself, so triggering the action
    // closes it here.
    connect(action, &QAction::triggered, this, &QMenu::close);
    m_column->insertWidget(m_column->count() - 1, button);
    // Only plain commands are recorded; submenu buttons are not listed by commands().
    m_commands << action;
}

void RibbonApplicationMenu::addSubmenu(const QString &caption, QMenu *menu)
{
    auto *button = new QToolButton;
    button->setText(caption);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The submenu's triggered signal fires for any action chosen in it, which closes this menu as
    // well.
    connect(menu, &QMenu::triggered, this, &QMenu::close);
    m_column->insertWidget(m_column->count() - 1, button);
}

} // namespace tessel
