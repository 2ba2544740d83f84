#pragma once

#include <QWidget>

class QAction;
class QHBoxLayout;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace tessel {

class RibbonApplicationMenu;
class RibbonGroup;

/**
 * The ribbon of the main window: an application-menu button and a quick-access bar above a tab
 * strip, and per tab a row of groups (RibbonGroup). Built once by the main window.
 */
class RibbonBar : public QWidget
{
    Q_OBJECT
public:
    explicit RibbonBar(QWidget *parent = nullptr);

    int addTab(const QString &title);
    RibbonGroup *addGroup(int tab, const QString &title);
    int tabCount() const;
    QString tabTitle(int tab) const;
    QList<RibbonGroup *> groups(int tab) const;
    int currentTab() const;
    void setCurrentTab(int tab);
    // Activates the tab of that title; false when there is none.
    bool activateTab(const QString &title);

    void setApplicationMenu(const QIcon &icon, RibbonApplicationMenu *menu);
    RibbonApplicationMenu *applicationMenu() const { return m_appMenu; }
    void addQuickAccess(QAction *action);
    QList<QAction *> quickAccessActions() const { return m_quick; }

    // Shrinks the groups of the current tab until they fit the ribbon's width (groups at the
    // right first, each to compact, then to collapsed), and grows them back when there is room.
    void fitGroups();
    // The width the groups of a tab take now.
    int groupsWidth(int tab) const;
    // The width the groups of a tab have.
    int availableWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *page(int tab) const;

    QToolButton *m_appButton = nullptr;
    RibbonApplicationMenu *m_appMenu = nullptr;
    QHBoxLayout *m_quickRow = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<QAction *> m_quick;
};

} // namespace tessel
