#pragma once

#include <QMenu>

class QListWidget;
class QVBoxLayout;

namespace tessel {

/**
 * The ribbon's application menu: the commands in a column on the left and a side pane with a
 * caption (the recent files) on the right. Choosing a side-pane item emits sideItemChosen().
 */
class RibbonApplicationMenu : public QMenu
{
    Q_OBJECT
public:
    RibbonApplicationMenu(const QString &sideCaption, QWidget *parent = nullptr);

    void addCommand(QAction *action);
    // A command that opens a submenu.
    void addSubmenu(const QString &caption, QMenu *menu);
    QListWidget *sidePane() const { return m_side; }
    QList<QAction *> commands() const { return m_commands; }

signals:
    void sideItemChosen(const QString &text);

private:
    QVBoxLayout *m_column = nullptr;
    QListWidget *m_side = nullptr;
    QList<QAction *> m_commands;
};

} // namespace tessel
