#pragma once

#include "core/store/NodeKind.h"

#include "core/tree/TreeEditResult.h"

#include <QHash>
#include <QList>
#include <QObject>

class QAction;
class QMenu;

namespace tessel {

class TZlInfoEditDlg;

/**
 * The commands of a project window's document tree and its context menu: new directory and
 * template, rename, delete, node type, move, copy and paste, batch creation and cloning, find,
 * template visibility, the template switches. Each runs one core call and updates the tree only
 * when it succeeded. Commands that belong to other areas are listed in the menu and stay
 * disabled until their handler wires them.
 */
class TreeCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit TreeCommandHandler(TZlInfoEditDlg &window);

    QAction *action(const QString &name) const { return m_actions.value(name); }
    // The command list of hotkey.xml set "ZlInfo", in menu order.
    const QList<QAction *> &commands() const { return m_ordered; }
    QMenu *contextMenu() const { return m_menu; }
    // Enables and shows the menu's commands for the focused node and the window's state.
    void updateStates();

    void findCell();
    // "检查工程": reads every document of the project and names the damaged ones.
    void checkProject();
    void cloneTable();
    void deleteNode();
    void batchCreateTables();
    void newDirectory();
    void newTemplate();
    void addTemplates();
    void copyNodes();
    void pasteNodes();
    void moveNode(bool up);
    void renameNode();
    void editMemo();
    void expandNode(bool expanded);
    void toggleTemplateEdit();
    void toggleTemplateMode();
    void editTemplateType();
    void editNodeType();
    void deletePermanently();
    // "重填表格": the focused table takes its template's document and per-table rows again.
    void refillTable();
    // "导入 > Excel（批量）": workbooks become templates under the focused directory.
    void loadExcel();
    // The double click of the tree: a template creates tables, a table is renamed.
    void nodeDoubleClicked();

private:
    QAction *add(const QString &name, const QString &caption, void (TreeCommandHandler::*slot)() = nullptr);
    void buildMenu();
    QString settingIni() const;
    QString focusedId() const;
    std::optional<NodeKind> focusedType() const;
    void addRows(const TreeEditResult &result);
    void removeFocused(bool permanently);

    TZlInfoEditDlg &m_window;
    QHash<QString, QAction *> m_actions;
    QList<QAction *> m_ordered;
    QMenu *m_menu = nullptr;
};

} // namespace tessel
