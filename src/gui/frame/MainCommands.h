#pragma once

#include "gui/shell/CommandWiring.h"

#include <QAction>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

namespace tessel {

class RibbonApplicationMenu;
class RibbonBar;

/**
 * The main window's command list: every ribbon command as a QAction named after its command
 * (actFile_Open, ...) with caption, hint and category (its ribbon tab), the ribbon's own
 * controls (font combos, search box, line-width gallery) and the menus the shell fills at
 * run time (history, standards). build() lays them out on a ribbon in display order.
 * A command counts as wired once a handler calls wire(); until then it stays disabled.
 */
class MainCommands : public QObject
{
    Q_OBJECT
public:
    explicit MainCommands(QWidget *owner);

    QAction *action(const QString &name) const;
    // The command list of hotkey.xml set "Main", in creation order.
    const QList<QAction *> &all() const { return m_actions; }
    // Connects the action to a handler and marks it wired.
    template <typename Functor> void wire(const QString &name, const QObject *context, Functor handler);

    void build(RibbonBar *ribbon);

    QComboBox *fontNameCombo() const { return m_fontName; }
    QComboBox *fontSizeCombo() const { return m_fontSize; }
    QLineEdit *searchBox() const { return m_search; }
    QMenu *historyMenu() const { return m_historyMenu; }
    QMenu *standardsMenu() const { return m_standardsMenu; }
    QToolButton *lineWidthButton() const { return m_lineWidthButton; }
    QList<QAction *> lineWidthActions() const { return m_lineWidths; }
    RibbonApplicationMenu *applicationMenu() const { return m_appMenu; }

    static QStringList fontSizes();

private:
    QAction *add(const QString &name, const QString &caption, const QString &category,
                 const QString &hint = {});
    QMenu *menuOf(const QStringList &names, const QList<int> &separatorsBefore = {});

    QWidget *m_owner = nullptr;
    QList<QAction *> m_actions;
    QHash<QString, QAction *> m_byName;
    QComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    QLineEdit *m_search = nullptr;
    QMenu *m_historyMenu = nullptr;
    QMenu *m_standardsMenu = nullptr;
    QToolButton *m_lineWidthButton = nullptr;
    QList<QAction *> m_lineWidths;
    RibbonApplicationMenu *m_appMenu = nullptr;
};

template <typename Functor>
void MainCommands::wire(const QString &name, const QObject *context, Functor handler)
{
    if (QAction *a = action(name)) {
        QObject::connect(a, &QAction::triggered, context, handler);
        CommandWiring::markWired(a);
    }
}

} // namespace tessel
