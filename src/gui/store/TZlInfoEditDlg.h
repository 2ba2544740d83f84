#pragma once

#include "core/store/NodeKind.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "gui/tree/NodeNavigator.h"

#include <QWidget>

class QAction;
class QLabel;
class QStackedWidget;

namespace tessel {

class DocumentTreeView;
class Prompter;
class TEditCellDlg;
class TSysSettingConfig;
class TreeCommandHandler;

/**
 * The window of one open project (an MDI child): the document tree on the left and the table
 * area on the right, over a ProjectSession that owns the working copy and a ProjectDocument that
 * owns the shown node and its workbook. Moving the focus in the tree writes the shown document
 * back and shows the next; when the write-back fails the focus stays where it was and the user
 * is told, so no edit is lost. A directory shows a placeholder picture, an unreadable table a
 * message. Closing runs the session's close question; a Cancel keeps the window unless the
 * program is exiting.
 */
class TZlInfoEditDlg : public QWidget, public NodeNavigator
{
    Q_OBJECT
public:
    TZlInfoEditDlg(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent = nullptr);
    ~TZlInfoEditDlg() override;

    // Opens the project and shows its tree; false (with the session's message shown) when the
    // project could not be opened.
    bool open(const QString &path);
    ProjectSession &session() { return m_session; }
    QString projectPath() const { return m_session.projectPath(); }
    DocumentTreeView *tree() const { return m_tree; }
    TEditCellDlg *editor() const { return m_editor; }
    ProjectDocument &document() { return m_document; }
    const ProjectDocument &document() const { return m_document; }
    TreeCommandHandler *treeCommands() const { return m_treeCommands; }
    const TSysSettingConfig &settings() const { return m_settings; }
    Prompter &prompter() { return m_prompter; }
    QStackedWidget *tableArea() const { return m_tableArea; }
    bool isPlaceholderShown() const;
    // The message shown in place of a table whose workbook cannot be read.
    QLabel *unreadableNotice() const { return m_unreadable; }

    // The kind of the focused tree node; nothing when no node is focused.
    std::optional<NodeKind> focusedNodeKind() const;
    bool isModified() const { return m_session.isModified(); }
    // The command lists of hotkey.xml set 1 (this window) and set 2 (its table editor).
    QList<QAction *> commandList(int set) const;

    // Stores the shown document into its node (before tree changes and saves that need the stored
    // state). False, with the user told, when it could not be stored; the edits stay on screen.
    bool writeBackDocument();
    // Shows the focused node again from the store (after its kind changed or its document was
    // replaced).
    void refreshFocusedNode();
    // Reloads the tree of the shown page; the copy buffer of this window empties.
    void reloadTree();
    void setDocumentsEnabled(bool enabled) { m_documentsEnabled = enabled; }

    // NodeNavigator
    const DbConnection *navigatorConnection() const override;
    void goToNode(const QString &id) override;

    // Closes the window whatever the user answers to the save question (program exit).
    void closeForExit();
    bool save();
    bool saveAs();

signals:
    // Status bar panel 0 or 1 should show the text.
    void statusText(int panel, const QString &text);
    // A template or table node was clicked.
    void documentNodeClicked();
    // The window closed after a positive close question.
    void closedWithPath(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onFocusChanged(const QString &id);
    void updateTitle();
    void showNode(const QString &id);
    void showPlaceholder();
    void applyShortcuts();

    const TSysSettingConfig &m_settings;
    Prompter &m_prompter;
    ProjectSession m_session;
    ProjectDocument m_document;
    DocumentTreeView *m_tree = nullptr;
    QStackedWidget *m_tableArea = nullptr;
    QLabel *m_placeholder = nullptr;
    QLabel *m_unreadable = nullptr;
    TEditCellDlg *m_editor = nullptr;
    TreeCommandHandler *m_treeCommands = nullptr;
    bool m_documentsEnabled = false;
    bool m_forceClose = false;
    bool m_shown = false;
};

} // namespace tessel
