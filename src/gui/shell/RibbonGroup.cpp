#include "gui/shell/RibbonGroup.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessel {

RibbonGroup::RibbonGroup(const QString &title, QWidget *parent) : QFrame(parent), m_title(title)
{
    setObjectName(QStringLiteral("RibbonGroup"));
    setFrameShape(QFrame::NoFrame);
    // A group keeps its natural width; captions are never elided.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 0);
    outer->setSpacing(0);
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(2);
    m_grid->setVerticalSpacing(0);
    outer->addLayout(m_grid, 1);
    auto *caption = new QLabel(title, this);
    caption->setAlignment(Qt::AlignCenter);
    caption->setObjectName(QStringLiteral("RibbonGroupCaption"));
    outer->addWidget(caption);
}

QToolButton *RibbonGroup::makeButton(bool large)
{
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    if (large) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setMinimumWidth(48);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(16, 16));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    return button;
}

void RibbonGroup::placeLarge(QWidget *widget)
{
    if (m_smallRow < 3)
        ++m_column;
    m_grid->addWidget(widget, 0, m_column, 3, 1);
    ++m_column;
    m_smallRow = 3;
    m_items << widget;
}

void RibbonGroup::placeSmall(QWidget *widget)
{
    if (m_smallRow >= 3) {
        m_smallRow = 0;
        if (!m_items.isEmpty() && m_grid->itemAtPosition(0, m_column))
            ++m_column;
    }
    m_grid->addWidget(widget, m_smallRow, m_column, Qt::AlignLeft);
    ++m_smallRow;
    if (m_smallRow >= 3)
        ++m_column;
    m_items << widget;
}

QToolButton *RibbonGroup::addLarge(QAction *action, QMenu *dropDown)
{
    QToolButton *button = makeButton(true);
    button->setDefaultAction(action);
    if (dropDown) {
        button->setMenu(dropDown);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    placeLarge(button);
    return button;
}

QToolButton *RibbonGroup::addSmall(QAction *action, QMenu *dropDown)
{
    QToolButton *button = makeButton(false);
    button->setDefaultAction(action);
    if (dropDown) {
        button->setMenu(dropDown);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    placeSmall(button);
    return button;
}

QToolButton *RibbonGroup::addIconOnly(QAction *action)
{
    QToolButton *button = makeButton(false);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    placeSmall(button);
    return button;
}

QToolButton *RibbonGroup::addLargeMenu(const QString &caption, const QIcon &icon, QMenu *menu)
{
    QToolButton *button = makeButton(true);
    button->setText(caption);
    button->setIcon(icon);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    placeLarge(button);
    return button;
}

QToolButton *RibbonGroup::addSmallMenu(const QString &caption, const QIcon &icon, QMenu *menu)
{
    QToolButton *button = makeButton(false);
    button->setText(caption);
    button->setIcon(icon);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    placeSmall(button);
    return button;
}

void RibbonGroup::addSmallWidget(QWidget *widget)
{
    widget->setParent(this);
    placeSmall(widget);
}

} // namespace tessel
