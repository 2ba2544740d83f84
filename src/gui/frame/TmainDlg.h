#pragma once

#include "core/shell/TSysSettingConfig.h"
#include "core/store/TSystemInfo.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace tessel {

class ArchiveCommandHandler;
class DivisionCommandHandler;
class EditorCommandHandler;
class ExchangeCommandHandler;
class GenerationCommandHandler;
class MainCommands;
class MessageBoxPrompter;
class OnlineCommandHandler;
class OpenRequestServer;
class ProjectCommandHandler;
class TechDocsCommandHandler;
class Prompter;
class RecordsCommandHandler;
class RecoveryHandler;
class RibbonBar;
class ToolCommandHandler;
class TZlInfoEditDlg;

/**
 * The main window: an MDI frame whose children are the open projects, with the ribbon, the
 * status bar and the endpoint through which other processes hand over files. It owns the
 * settings object, the history and the backup timer (in its handlers) and nothing of any
 * project. Commands are handled by ProjectCommandHandler, ToolCommandHandler and
 * OnlineCommandHandler; the window holds the layout and the wiring.
 */
class TmainDlg : public QMainWindow
{
    Q_OBJECT
public:
    // prompter: where messages and questions go (message boxes when null).
    TmainDlg(const QString &programDir, const QString &commandLineProject, Prompter *prompter = nullptr,
             QWidget *parent = nullptr);
    ~TmainDlg() override;

    const TSysSettingConfig &settings() const { return m_settings; }
    Prompter &prompter() const { return *m_prompter; }
    QMdiArea *mdiArea() const { return m_mdi; }
    RibbonBar *ribbon() const { return m_ribbon; }
    MainCommands &commands() const { return *m_commands; }
    ProjectCommandHandler &projectHandler() const { return *m_projectHandler; }
    ToolCommandHandler &toolHandler() const { return *m_toolHandler; }
    OnlineCommandHandler &onlineHandler() const { return *m_onlineHandler; }
    EditorCommandHandler &editorHandler() const { return *m_editorHandler; }
    RecordsCommandHandler &recordsHandler() const { return *m_recordsHandler; }
    TechDocsCommandHandler &techDocsHandler() const { return *m_techDocsHandler; }
    RecoveryHandler &recoveryHandler() const { return *m_recoveryHandler; }
    ExchangeCommandHandler &exchangeHandler() const { return *m_exchangeHandler; }
    GenerationCommandHandler &generationHandler() const { return *m_generationHandler; }
    DivisionCommandHandler &divisionHandler() const { return *m_divisionHandler; }
    ArchiveCommandHandler &archiveHandler() const { return *m_archiveHandler; }
    TSystemInfo &windowRegistry() { return m_registry; }
    QAction *action(const QString &name) const;
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString &text);
    QString settingIniPath() const;

    // Open project windows in the order they were opened.
    QList<TZlInfoEditDlg *> projectWindows() const;
    TZlInfoEditDlg *activeProjectWindow() const;
    // Activates the window of that exact path, or opens the project in a new window; null when
    // it could not be opened. With recoveredFrom (a working copy a dead run left, see
    // RecoveryHandler) a new window opens that copy as the project, modified.
    TZlInfoEditDlg *openProject(const QString &path, const QString &recoveredFrom = {});

    // Name of the local endpoint (set before the window is first shown; tests use their own).
    void setEndpointName(const QString &name) { m_endpointName = name; }
    OpenRequestServer *endpoint() const { return m_endpoint; }
    // Shows a path handed over by another process and opens it when it is a project file.
    void handleOpenRequest(const QString &path);

    // Re-evaluates which commands are enabled (runs whenever the application is idle).
    void updateCommandStates();
    bool isStarted() const { return m_started; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildStatusBar();
    void startRoutine();

    TSysSettingConfig m_settings;
    TSystemInfo m_registry;
    QString m_commandLineProject;
    std::unique_ptr<MessageBoxPrompter> m_ownPrompter;
    Prompter *m_prompter = nullptr;
    QMdiArea *m_mdi = nullptr;
    RibbonBar *m_ribbon = nullptr;
    MainCommands *m_commands = nullptr;
    QList<QLabel *> m_panels;
    ProjectCommandHandler *m_projectHandler = nullptr;
    ToolCommandHandler *m_toolHandler = nullptr;
    OnlineCommandHandler *m_onlineHandler = nullptr;
    EditorCommandHandler *m_editorHandler = nullptr;
    RecordsCommandHandler *m_recordsHandler = nullptr;
    TechDocsCommandHandler *m_techDocsHandler = nullptr;
    RecoveryHandler *m_recoveryHandler = nullptr;
    ExchangeCommandHandler *m_exchangeHandler = nullptr;
    GenerationCommandHandler *m_generationHandler = nullptr;
    DivisionCommandHandler *m_divisionHandler = nullptr;
    ArchiveCommandHandler *m_archiveHandler = nullptr;
    OpenRequestServer *m_endpoint = nullptr;
    QString m_endpointName;
    QMetaObject::Connection m_idle;
    bool m_started = false;
    bool m_exiting = false;
};

} // namespace tessel
