/*
 * Builds one ribbon group as a frame with a grid of buttons and controls above a centred caption
 * label. Each add call records an Item in m_specs and the widget in m_items, then rebuilds the
 * whole grid through layOut, which restyles every button for the current mode and hands it to
 * place, which picks its grid cell. setMode also ends in layOut, so the same widgets are
 * rearranged rather than recreated. In Collapsed mode all items and the caption are hidden, and a
 * single button made on first need fills the grid instead; its dropdown comes from collapsedMenu.
 */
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
    // Stretch 1 gives the grid all spare height, so the caption stays at the bottom.
    outer->addLayout(m_grid, 1);
    m_caption = new QLabel(title, this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setObjectName(QStringLiteral("RibbonGroupCaption"));
    outer->addWidget(m_caption);
}

QToolButton *RibbonGroup::makeButton()
{
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    return button;
}

void RibbonGroup::styleButton(QToolButton *button, bool large, bool iconOnly)
{
    // Large buttons expand vertically so that, spanning three grid rows in place, they fill the
    // group's height; small ones keep a fixed height so three can stack in one column.
    if (large) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setMinimumWidth(48);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        button->setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(16, 16));
        button->setMinimumWidth(0);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
}

QToolButton *RibbonGroup::addButton(Kind kind, QAction *action, QMenu *menu, const QString &caption,
                                    const QIcon &icon)
{
    QToolButton *button = makeButton();
    // With an action the button becomes a split button: a click runs the action and only the arrow
    // opens the menu. Without one, any click opens the menu, and the text and icon must be set by
    // hand.
    if (action) {
        button->setDefaultAction(action);
        if (menu) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    } else {
        button->setText(caption);
        button->setIcon(icon);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
    }
    // The stored caption is the action's text or the given caption; collapsedMenu uses it to title
    // the submenu of a menu-only button.
    m_specs.append({kind, button, action, menu, action ? action->text() : caption});
    m_items << button;
    layOut();
    return button;
}

QToolButton *RibbonGroup::addLarge(QAction *action, QMenu *dropDown)
{
    return addButton(Kind::Large, action, dropDown, {}, {});
}

QToolButton *RibbonGroup::addSmall(QAction *action, QMenu *dropDown)
{
    return addButton(Kind::Small, action, dropDown, {}, {});
}

QToolButton *RibbonGroup::addIconOnly(QAction *action)
{
    return addButton(Kind::IconOnly, action, nullptr, {}, {});
}

QToolButton *RibbonGroup::addLargeMenu(const QString &caption, const QIcon &icon, QMenu *menu)
{
    return addButton(Kind::LargeMenu, nullptr, menu, caption, icon);
}

QToolButton *RibbonGroup::addSmallMenu(const QString &caption, const QIcon &icon, QMenu *menu)
{
    return addButton(Kind::SmallMenu, nullptr, menu, caption, icon);
}

void RibbonGroup::addSmallWidget(QWidget *widget)
{
    widget->setParent(this);
    m_specs.append({Kind::Widget, widget});
    m_items << widget;
    layOut();
}

// Full shrinks to Compact. From Compact or Collapsed a group goes to Collapsed only when it holds
// no Widget item; otherwise the current mode comes back, so a caller sees that no further shrink
// is possible by comparing the result with mode().
RibbonGroup::Mode RibbonGroup::smallerMode() const
{
    if (m_mode == Mode::Full)
        return Mode::Compact;
    const bool hasControls = std::any_of(m_specs.cbegin(), m_specs.cend(),
                                         [](const Item &item) { return item.kind == Kind::Widget; });
    return hasControls ? m_mode : Mode::Collapsed;
}

void RibbonGroup::setMode(Mode mode)
{
    // Skipping an unchanged mode avoids a needless rebuild of the grid.
    if (mode == m_mode)
        return;
    m_mode = mode;
    layOut();
}

// m_column is the next free column and m_smallRow the next row in it; 3 means the small column is
// full or not yet started. Trace: a large item at column 0 moves m_column to 1; two small items
// fill rows 0 and 1 of column 1; a following large item sees row 2 still open, moves past the
// partial column and lands in column 2.
void RibbonGroup::place(QWidget *widget, bool large)
{
    if (large) {
        if (m_smallRow < 3)
            ++m_column;
        m_grid->addWidget(widget, 0, m_column, 3, 1);
        ++m_column;
        m_smallRow = 3;
        return;
    }
    if (m_smallRow >= 3)
        m_smallRow = 0;
    m_grid->addWidget(widget, m_smallRow, m_column, Qt::AlignLeft);
    ++m_smallRow;
    if (m_smallRow >= 3)
        ++m_column;
}

void RibbonGroup::layOut()
{
    // Only the layout items are deleted here; the widgets remain children of the group and are
    // added again below.
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);
    m_column = 0;
    // Starting at row 3 makes the first small item open a fresh column.
    m_smallRow = 3;
    const bool collapsed = m_mode == Mode::Collapsed;
    for (const Item &item : std::as_const(m_specs))
        item.widget->setVisible(!collapsed);
    m_caption->setVisible(!collapsed);
    if (collapsed) {
        if (!m_collapsed) {
            m_collapsed = makeButton();
            m_collapsed->setObjectName(QStringLiteral("RibbonGroupCollapsed"));
            m_collapsed->setText(m_title);
            m_collapsed->setToolTip(m_title);
            m_collapsed->setPopupMode(QToolButton::InstantPopup);
            styleButton(m_collapsed, true, false);
        }
        // The collapsed button borrows the icon of the first item that carries a command. Widget
        // items have none, and menu-only items were created as QToolButtons in addButton, so their
        // widget is cast to read its icon.
        const auto first = std::find_if(m_specs.cbegin(), m_specs.cend(), [](const Item &item) {
            return item.action || item.kind == Kind::LargeMenu || item.kind == Kind::SmallMenu;
        });
        if (first != m_specs.cend())
            m_collapsed->setIcon(first->action ? first->action->icon()
                                               : static_cast<QToolButton *>(first->widget)->icon());
        // collapsedMenu builds its menu on the first call and returns that same menu on later
        // calls.
        m_collapsed->setMenu(collapsedMenu());
        m_collapsed->show();
        m_grid->addWidget(m_collapsed, 0, 0, 3, 1);
        return;
    }
    if (m_collapsed)
        m_collapsed->hide();
    // Compact turns large buttons into small text-beside-icon ones and small buttons into
    // icon-only ones; IconOnly items look the same in every mode, and controls are only placed.
    const bool compact = m_mode == Mode::Compact;
    for (const Item &item : std::as_const(m_specs)) {
        auto *button = qobject_cast<QToolButton *>(item.widget);
        switch (item.kind) {
        case Kind::Large:
        case Kind::LargeMenu:
            styleButton(button, !compact, false);
            place(button, !compact);
            break;
        case Kind::Small:
        case Kind::SmallMenu:
            styleButton(button, false, compact);
            place(button, false);
            break;
        case Kind::IconOnly:
            styleButton(button, false, true);
            place(button, false);
            break;
        case Kind::Widget:
            place(item.widget, false);
            break;
        }
    }
}

QMenu *RibbonGroup::collapsedMenu()
{
    if (m_collapsedMenu)
        return m_collapsedMenu;
    m_collapsedMenu = new QMenu(this);
    m_collapsedMenu->setObjectName(QStringLiteral("RibbonGroupMenu"));
    // Each action goes in directly, followed flat by the actions of its dropdown; a menu-only
    // button becomes a submenu with its icon and caption. Controls get no entry.
    for (const Item &item : std::as_const(m_specs)) {
        if (item.action) {
            m_collapsedMenu->addAction(item.action);
            if (item.menu)
                m_collapsedMenu->addActions(item.menu->actions());
        } else if (item.menu) {
            QMenu *sub =
                m_collapsedMenu->addMenu(static_cast<QToolButton *>(item.widget)->icon(), item.caption);
            sub->addActions(item.menu->actions());
        }
    }
    return m_collapsedMenu;
}

} // namespace tessel
