#pragma once

#include <QFrame>
#include <QIcon>

class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace tessel {

/**
 * One group of a ribbon tab: a row of large buttons (icon above text) and columns of up to
 * three small buttons or controls, with the group's caption underneath.
 *
 * When the window is too narrow the ribbon shrinks groups, as office ribbons do: a compact group
 * shows its large buttons as small ones and its small buttons as icons only; a collapsed group is
 * one button with the group's caption that drops down every command of the group. Groups with
 * controls (combo boxes, a search box) never collapse. The buttons stay the same objects in every
 * mode.
 */
class RibbonGroup : public QFrame
{
    Q_OBJECT
public:
    enum class Mode { Full, Compact, Collapsed };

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

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // The mode one step smaller than the current one; the current one when it cannot shrink.
    Mode smallerMode() const;
    // The button that stands for the whole group when it is collapsed.
    QToolButton *collapsedButton() const { return m_collapsed; }

private:
    enum class Kind { Large, Small, IconOnly, LargeMenu, SmallMenu, Widget };
    struct Item
    {
        Kind kind;
        QWidget *widget;
        QAction *action = nullptr;
        QMenu *menu = nullptr;
        QString caption;
    };

    QToolButton *makeButton();
    void styleButton(QToolButton *button, bool large, bool iconOnly);
    QToolButton *addButton(Kind kind, QAction *action, QMenu *menu, const QString &caption,
                           const QIcon &icon);
    void layOut();
    void place(QWidget *widget, bool large);
    QMenu *collapsedMenu();

    QString m_title;
    QGridLayout *m_grid = nullptr;
    QLabel *m_caption = nullptr;
    QToolButton *m_collapsed = nullptr;
    QMenu *m_collapsedMenu = nullptr;
    Mode m_mode = Mode::Full;
    int m_column = 0;
    int m_smallRow = 3;
    QList<Item> m_specs;
    QList<QWidget *> m_items;
};

} // namespace tessel
