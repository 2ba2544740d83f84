#pragma once

#include "core/store/ProjectSession.h"

#include <QWidget>

class QAction;
class QLabel;
class QSplitter;
class QStackedWidget;

namespace tessel {

class DocumentTreeView;
class Prompter;
class TSysSettingConfig;

/**
 * The window of one open project (an MDI child): the document tree on the left and the table
 * area on the right, over a ProjectSession that owns the working copy. Closing runs the
 * session's close question; a Cancel keeps the window unless the program is exiting.
 */
class TZlInfoEditDlg : public QWidget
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

    // -1 none, else the type of the focused tree node.
    int focusedNodeType() const;
    bool templateEditing() const { return m_templateEditing; }
    bool isModified() const { return m_session.isModified(); }
    // The command lists of hotkey.xml set 1 (this window) and set 2 (its table editor).
    QList<QAction *> commandList(int set) const;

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
    const TSysSettingConfig &m_settings;
    Prompter &m_prompter;
    ProjectSession m_session;
    DocumentTreeView *m_tree = nullptr;
    QStackedWidget *m_tableArea = nullptr;
    QLabel *m_placeholder = nullptr;
    QList<QAction *> m_commands;
    QList<QAction *> m_editorCommands;
    bool m_templateEditing = false;
    bool m_forceClose = false;
    bool m_shown = false;
};

} // namespace tessel
