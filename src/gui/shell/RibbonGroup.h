#pragma once

#include <QFrame>

class QAction;
class QGridLayout;
class QMenu;
class QToolButton;

namespace tessel {

/**
 * One group of a ribbon tab: a row of large buttons (icon above text) and columns of up to
 * three small buttons or controls, with the group's caption underneath.
 */
class RibbonGroup : public QFrame
{
    Q_OBJECT
public:
    RibbonGroup(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    // A large button; with a menu it becomes a split button (click runs the action).
    QToolButton *addLarge(QAction *action, QMenu *dropDown = nullptr);
    QToolButton *addSmall(QAction *action, QMenu *dropDown = nullptr);
    // A small button showing only its icon (font style and alignment); the caption is the tip.
    QToolButton *addIconOnly(QAction *action);
    // A button that only opens the menu (a submenu such as "画框线").
    QToolButton *addLargeMenu(const QString &caption, const QIcon &icon, QMenu *menu);
    QToolButton *addSmallMenu(const QString &caption, const QIcon &icon, QMenu *menu);
    // A control in the small-button columns (combo, search box).
    void addSmallWidget(QWidget *widget);
    // The buttons and controls in display order.
    const QList<QWidget *> &items() const { return m_items; }

private:
    QToolButton *makeButton(bool large);
    void placeSmall(QWidget *widget);
    void placeLarge(QWidget *widget);

    QString m_title;
    QGridLayout *m_grid = nullptr;
    int m_column = 0;
    int m_smallRow = 3;
    QList<QWidget *> m_items;
};

} // namespace tessel
