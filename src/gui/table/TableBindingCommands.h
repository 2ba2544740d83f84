#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace tessel {

class ContentLibrary;
class Prompter;
class TEditCellDlg;
class TSysSettingConfig;

/**
 * The editor's bindings to the content libraries: the six actions of the context-menu group
 * "引用信息库" with their captions (a bound cell turns its kind's caption into the cancel form),
 * both automatic project-information bindings, and the double-click on a bound cell (pick a
 * value, show the rule, pick a date). The rules are in CellBindings and ContentLibrary; this
 * class asks, picks and calls them.
 */
class TableBindingCommands : public QObject
{
    Q_OBJECT
public:
    // (action name, kind) of the group, CellBindings::DateKind for the date action.
    static const QList<QPair<QString, int>> &actions();

    TableBindingCommands(TEditCellDlg &editor, const TSysSettingConfig &settings, Prompter &prompter);

    // Sets the six captions for the current cell (done when the context menu opens).
    void updateCaptions();
    // The action of a kind: bind with the kind's picker, or remove the binding (cancel caption).
    void runAction(int kind);
    // "加载工程信息" of the context menu (labels) and of the command set (whole texts).
    void autoBindLabels();
    void autoLoad();
    void boundCellDoubleClicked(int col, int row);

    // The pickers, replaceable by tests: kind and optional item → the item's id (and name).
    using Picker = std::function<std::optional<QPair<QString, QString>>(int kind)>;
    void setPicker(Picker picker) { m_picker = std::move(picker); }

private:
    bool openLibrary(class DbConnection &db) const;
    std::optional<QPair<QString, QString>> pick(ContentLibrary &library, int kind);
    void afterAutoBinding(bool failed);

    TEditCellDlg &m_editor;
    const TSysSettingConfig &m_settings;
    Prompter &m_prompter;
    Picker m_picker;
};

} // namespace tessel
