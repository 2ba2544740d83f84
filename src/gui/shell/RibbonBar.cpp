/*
 * Builds a ribbon in two parts. The top row holds the application button (hidden until a menu is
 * set), the quick-access buttons and the tab bar. Below it sits a fixed-height QStackedWidget with
 * one QScrollArea per tab, each holding a page whose row of RibbonGroups ends in a stretch.
 * Tab-bar and stack indexes stay equal because addTab appends to both. fitGroups runs on every
 * resize and tab change: it resets the current tab's groups to Full and then shrinks them,
 * rightmost first, until the row fits.
 */
#include "gui/shell/RibbonBar.h"

#include "gui/shell/RibbonApplicationMenu.h"
#include "gui/shell/RibbonGroup.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessel {

RibbonBar::RibbonBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RibbonBar"));
    setAutoFillBackground(true);
    // Rules are keyed to object names: the bar and pages, each group's right border, group
    // captions and the application button.
    setStyleSheet(QStringLiteral("#RibbonBar, #RibbonPage { background: #f3f6fa; }"
                                 "#RibbonGroup { border-right: 1px solid #c8d2de; }"
                                 "#RibbonGroupCaption { color: #506070; }"
                                 "#RibbonAppButton { background: #2b5797; color: white; font-weight: bold; "
                                 "padding: 2px 10px; border: none; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(4);
    m_appButton = new QToolButton(this);
    m_appButton->setObjectName(QStringLiteral("RibbonAppButton"));
    m_appButton->setPopupMode(QToolButton::InstantPopup);
    // Stays hidden until setApplicationMenu gives it a menu.
    m_appButton->setVisible(false);
    top->addWidget(m_appButton);
    m_quickRow = new QHBoxLayout;
    m_quickRow->setSpacing(0);
    top->addLayout(m_quickRow);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("RibbonTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    top->addWidget(m_tabs);
    top->addStretch(1);
    column->addLayout(top);

    m_pages = new QStackedWidget(this);
    m_pages->setFixedHeight(110);
    column->addWidget(m_pages);
    // Switches the page and refits it, because the groups of another tab were fitted to an earlier
    // width or never fitted at all.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        fitGroups();
    });
}

void RibbonBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first, then the groups are refitted to the new width().
    fitGroups();
}

int RibbonBar::availableWidth() const
{
    // The page's margins and a little slack for the frame.
    return width() - 8;
}

// Counts the page margins plus each group's size hint and one spacing per group; the stretch is
// ignored. Example: margins 2 and 2, groups 300 and 200 wide with spacing 2 give 4 + 302 + 202 =
// 508.
int RibbonBar::groupsWidth(int tab) const
{
    // A tab index with no page, such as -1 or one past the end, measures 0.
    QWidget *page = this->page(tab);
    if (!page)
        return 0;
    const QMargins margins = page->layout()->contentsMargins();
    int total = margins.left() + margins.right();
    const QList<RibbonGroup *> all = groups(tab);
    for (RibbonGroup *group : all)
        total += group->sizeHint().width() + page->layout()->spacing();
    return total;
}

void RibbonBar::fitGroups()
{
    const int tab = currentTab();
    const QList<RibbonGroup *> all = groups(tab);
    // A tab without groups, or a bar not yet sized, is left as it is.
    if (all.isEmpty() || width() <= 0)
        return;
    // Starting from Full on every call is what lets groups grow back when the bar has become
    // wider.
    for (RibbonGroup *group : all)
        group->setMode(RibbonGroup::Mode::Full);
    const int available = availableWidth();
    // Shrink one step at a time, from the last group towards the first, until the tab fits.
    bool shrunk = true;
    // The shrunk flag ends the loop once no group can get smaller; whatever still does not fit is
    // reached through the page's scroll bar.
    while (groupsWidth(tab) > available && shrunk) {
        shrunk = false;
        // Each pass steps each group at most one mode, from the right, and stops as soon as the
        // row fits. With groups A, B and C, pass one makes C compact, then B, then A; only a
        // second pass collapses C, and so on.
        for (auto it = all.crbegin(); it != all.crend() && groupsWidth(tab) > available; ++it) {
            RibbonGroup *group = *it;
            // A group whose smallerMode() equals its current mode is already at its smallest and
            // is skipped.
            const RibbonGroup::Mode smaller = group->smallerMode();
            if (smaller != group->mode()) {
                group->setMode(smaller);
                shrunk = true;
            }
        }
    }
}

int RibbonBar::addTab(const QString &title)
{
    // A tab wider than the window scrolls instead of squeezing its captions.
    auto *scroller = new QScrollArea(m_pages);
    scroller->setFrameShape(QFrame::NoFrame);
    // The page stretches to the scroll area's width, so its trailing stretch takes up any spare
    // room.
    scroller->setWidgetResizable(true);
    // Pages have the stack's fixed height, so only horizontal scrolling is needed.
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *page = new QWidget(scroller);
    page->setObjectName(QStringLiteral("RibbonPage"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    // The stretch stays last; addGroup inserts each group just before it.
    row->addStretch(1);
    scroller->setWidget(page);
    // The page is added before the tab because adding the first tab emits currentChanged, and the
    // handler then needs the page at index 0.
    m_pages->addWidget(scroller);
    return m_tabs->addTab(title);
}

QWidget *RibbonBar::page(int tab) const
{
    // The cast yields null for an index outside the stack, so page() returns nullptr.
    auto *scroller = qobject_cast<QScrollArea *>(m_pages->widget(tab));
    return scroller ? scroller->widget() : nullptr;
}

RibbonGroup *RibbonBar::addGroup(int tab, const QString &title)
{
    QWidget *page = this->page(tab);
    // The tab must be an index returned by addTab; page is dereferenced without a check, and the
    // layout is the QHBoxLayout made there.
    auto *row = static_cast<QHBoxLayout *>(page->layout());
    auto *group = new RibbonGroup(title, page);
    // Adding a group does not refit the tab; the next resize or tab change does.
    row->insertWidget(row->count() - 1, group);
    return group;
}

int RibbonBar::tabCount() const
{
    return m_tabs->count();
}

QString RibbonBar::tabTitle(int tab) const
{
    return m_tabs->tabText(tab);
}

QList<RibbonGroup *> RibbonBar::groups(int tab) const
{
    QList<RibbonGroup *> result;
    QWidget *page = this->page(tab);
    if (!page)
        return result;
    auto *row = page->layout();
    // Only widget items that are RibbonGroups are collected, in left-to-right order; the stretch
    // has no widget and is skipped.
    for (int i = 0; i < row->count(); ++i)
        if (auto *group = qobject_cast<RibbonGroup *>(row->itemAt(i)->widget()))
            result << group;
    return result;
}

int RibbonBar::currentTab() const
{
    return m_tabs->currentIndex();
}

void RibbonBar::setCurrentTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

// The first tab whose text matches exactly is chosen; setting it as current switches the page and
// refits through the currentChanged handler.
bool RibbonBar::activateTab(const QString &title)
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->tabText(i) == title) {
            m_tabs->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void RibbonBar::setApplicationMenu(const QIcon &icon, RibbonApplicationMenu *menu)
{
    // The menu is only stored for applicationMenu() and handed to the button, which pops it up on
    // press.
    m_appMenu = menu;
    m_appButton->setIcon(icon);
    m_appButton->setIconSize(QSize(20, 20));
    m_appButton->setMenu(menu);
    m_appButton->setVisible(true);
}

void RibbonBar::addQuickAccess(QAction *action)
{
    // Quick-access buttons are appended in call order, left of the tab strip.
    auto *button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    m_quickRow->addWidget(button);
    m_quick << action;
}

} // namespace tessel
