#pragma once

#include "core/store/ProjectSession.h"
#include "core/tree/NodeDocument.h"
#include "gui/tree/NodeNavigator.h"

#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QSplitter;
class QStackedWidget;

namespace tessel {

class DocumentTreeView;
class Prompter;
class TEditCellDlg;
class TSysSettingConfig;
class TreeCommandHandler;

/**
 * The window of one open project (an MDI child): the document tree on the left and the table
 * area on the right, over a ProjectSession that owns the working copy. Moving the focus in the
 * tree writes the shown document back and loads the next one into the table editor's grid; a
 * directory shows a placeholder picture. Closing runs the session's close question; a Cancel
 * keeps the window unless the program is exiting.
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
    NodeDocument &document() { return *m_document; }
    TreeCommandHandler *treeCommands() const { return m_treeCommands; }
    const TSysSettingConfig &settings() const { return m_settings; }
    Prompter &prompter() { return m_prompter; }
    QStackedWidget *tableArea() const { return m_tableArea; }
    bool isPlaceholderShown() const;

    // -1 none, else the type of the focused tree node.
    int focusedNodeType() const;
    QString currentNodeId() const { return m_currentId; }
    // Template editing in the sense of the ribbon: the mode or the toggle is on.
    bool templateEditing() const { return m_templateMode || m_templateToggle; }
    bool templateMode() const { return m_templateMode; }
    bool templateToggle() const { return m_templateToggle; }
    void setTemplateMode(bool on);
    void setTemplateToggle(bool on);
    bool isModified() const { return m_session.isModified(); }
    // The number the shown table gets in its numbering cells: its place among its siblings.
    int sequenceNumber() const { return m_sequenceNumber; }
    // The command lists of hotkey.xml set 1 (this window) and set 2 (its table editor).
    QList<QAction *> commandList(int set) const;

    // Stores the shown document into its node and forgets it (before tree changes that need
    // the stored state).
    void writeBackDocument();
    // Runs the focus steps again for the focused node (after its type changed or its document
    // was replaced).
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
    void onFocusChanged(const QString &id, int type);
    void showFocusedNode();
    void showPlaceholder();
    void applyEditability();
    void storeShownDocument();

    const TSysSettingConfig &m_settings;
    Prompter &m_prompter;
    ProjectSession m_session;
    std::unique_ptr<NodeDocument> m_document;
    DocumentTreeView *m_tree = nullptr;
    QStackedWidget *m_tableArea = nullptr;
    QLabel *m_placeholder = nullptr;
    TEditCellDlg *m_editor = nullptr;
    TreeCommandHandler *m_treeCommands = nullptr;
    QString m_currentId;
    int m_currentType = -1;
    int m_sequenceNumber = 0;
    bool m_documentsEnabled = false;
    bool m_templateMode = false;
    bool m_templateToggle = false;
    bool m_forceClose = false;
    bool m_shown = false;
};

} // namespace tessel
