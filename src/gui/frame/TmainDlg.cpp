/*
 * Builds the main MDI window, creates the command handlers against it, and keeps command enabling
 * in step with the active project window. Construction sets up the ribbon, the status bar, the
 * handlers, the find-window navigator and the open-request endpoint. The start-up work (history,
 * standards menu, shortcuts, endpoint listening, recovery, command-line project, update check,
 * backup timer) waits for the first show. openProject matches open windows by path, registers each
 * new window's connection in the registry and removes it again when the window is destroyed.
 * Closing asks the project handler once, and m_exiting remembers the answer.
 */
#include "gui/frame/TmainDlg.h"
#include "gui/shell/CommandWiring.h"

#include "core/services/ServiceHotline.h"
#include "core/shell/CommandRules.h"
#include "core/shell/FileAssociation.h"
#include "core/shell/IniFile.h"
#include "core/shell/OpenRequestServer.h"
#include "core/shell/ShellUtils.h"
#include "core/store/ProjectFileName.h"
#include "gui/frame/ArchiveCommandHandler.h"
#include "gui/frame/DivisionCommandHandler.h"
#include "gui/frame/CatalogCommandHandler.h"
#include "gui/frame/EditorCommandHandler.h"
#include "gui/frame/ExchangeCommandHandler.h"
#include "gui/frame/GenerationCommandHandler.h"
#include "gui/frame/LibraryCommandHandler.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/NumberingCommandHandler.h"
#include "gui/frame/StudyDataCommandHandler.h"
#include "gui/frame/SubItemCommandHandler.h"
#include "gui/frame/OnlineCommandHandler.h"
#include "gui/frame/ProjectCommandHandler.h"
#include "gui/frame/SealCommandHandler.h"
#include "gui/frame/RecordsCommandHandler.h"
#include "gui/frame/TechDocsCommandHandler.h"
#include "gui/frame/ForeignImportHandler.h"
#include "gui/frame/RecoveryHandler.h"
#include "gui/frame/ToolCommandHandler.h"
#include "gui/shell/MessageBoxPrompter.h"
#include "gui/shell/RibbonBar.h"
#include "gui/shell/ShellPictures.h"
#include "gui/shell/ShellServices.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/tree/TFindCellDlg.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QThread>

namespace tessel {

TmainDlg::TmainDlg(const QString &programDir, const QString &commandLineProject, Prompter *prompter,
                   QWidget *parent)
    : QMainWindow(parent), m_settings(programDir), m_commandLineProject(commandLineProject),
      m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("TmainDlg"));
    setMinimumSize(1024, 746);
    setWindowIcon(ShellPictures::appIcon());
    // When no prompter is passed, the window creates and owns a message-box prompter. A passed
    // prompter is only borrowed through a raw pointer, so it must outlive the window.
    if (!prompter) {
        m_ownPrompter = std::make_unique<MessageBoxPrompter>(this);
        prompter = m_ownPrompter.get();
    }
    m_prompter = prompter;

    m_commands = new MainCommands(this);
    m_ribbon = new RibbonBar(this);
    // The actions are built before any handler exists, because handler constructors wire named
    // actions through commands().
    m_commands->build(m_ribbon);
    setMenuWidget(m_ribbon);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    // The filter lets eventFilter redraw the background whenever the viewport is resized.
    m_mdi->viewport()->installEventFilter(this);
    setCentralWidget(m_mdi);
    buildStatusBar();

    // The shown handlers pass the window as their QObject parent, so they are freed with it.
    // Pointers are kept only for the handlers that the accessors expose.
    m_projectHandler = new ProjectCommandHandler(*this);
    m_toolHandler = new ToolCommandHandler(*this);
    m_onlineHandler = new OnlineCommandHandler(*this);
    m_editorHandler = new EditorCommandHandler(*this);
    new SealCommandHandler(*this); // owned by the window
    new NumberingCommandHandler(*this); // owned by the window
    m_generationHandler = new GenerationCommandHandler(*this);
    new StudyDataCommandHandler(*this); // owned by the window
    new SubItemCommandHandler(*this);   // owned by the window
    m_recordsHandler = new RecordsCommandHandler(*this);
    m_techDocsHandler = new TechDocsCommandHandler(*this);
    new ForeignImportHandler(*this);
    new LibraryCommandHandler(*this); // owned by the window
    m_recoveryHandler = new RecoveryHandler(*this);
    m_exchangeHandler = new ExchangeCommandHandler(*this);
    m_divisionHandler = new DivisionCommandHandler(*this);
    new CatalogCommandHandler(*this); // owned by the window
    m_archiveHandler = new ArchiveCommandHandler(*this);
    // The find window and other go-to senders talk to whichever project window is active.
    TFindCellDlg::setNavigatorProvider([this]() -> NodeNavigator * { return activeProjectWindow(); });
    // Paths handed over by other processes arrive as openRequested. Listening starts later, in
    // startRoutine.
    m_endpoint = new OpenRequestServer(this);
    connect(m_endpoint, &OpenRequestServer::openRequested, this, &TmainDlg::handleOpenRequest);

    // Commands follow the state whenever the application has nothing else to do.
    m_idle = connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
                     this, &TmainDlg::updateCommandStates);
    // This first run gives the actions correct states before the first idle pass.
    updateCommandStates();
}

TmainDlg::~TmainDlg()
{
    // Disconnected first, so an idle pass during teardown cannot call updateCommandStates on a
    // window being destroyed.
    disconnect(m_idle);
    // Clearing the provider stops the find window from calling back into this window after it is
    // gone.
    TFindCellDlg::setNavigatorProvider({});
    // Project windows go first, while the registry they leave is still alive.
    qDeleteAll(m_mdi->subWindowList());
}

void TmainDlg::buildStatusBar()
{
    QFont panelFont(QStringLiteral("宋体"));
    panelFont.setPixelSize(12);
    statusBar()->setFont(panelFont);
    // The hotline numbers come from ParamSet.ini in the program folder.
    const QStringList numbers =
        ServiceHotline::numbers(QDir(m_settings.programDir()).filePath(QStringLiteral("ParamSet.ini")));
    // Without configured numbers the panel stays empty rather than show a made-up one.
    const QString phones =
        numbers.isEmpty() ? QString()
                          : QStringLiteral("全国统一服务热线：") + ServiceHotline::text(numbers).trimmed();
    // Panel 0 (the current position) takes the room that is left; the others fit their text, so
    // nothing is cut on a small screen.
    const struct
    {
        int width;
        Qt::Alignment alignment;
        QString text;
        int stretch;
    } panels[] = {{200, Qt::AlignLeft, {}, 1},
                  {150, Qt::AlignCenter, {}, 0},
                  {0, Qt::AlignCenter, QStringLiteral("Tessel 工作室"), 0},
                  {0, Qt::AlignLeft, phones, 0}};
    // Panels are added in array order, so indices 0 to 3 are the panel numbers used by statusText
    // and setStatusText. A panel with width 0 and empty text is created but hidden, for example
    // the hotline panel when no numbers are configured.
    for (const auto &spec : panels) {
        auto *panel = new QLabel(spec.text, this);
        panel->setFont(panelFont);
        panel->setAlignment(spec.alignment | Qt::AlignVCenter);
        panel->setMinimumWidth(spec.width);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setVisible(spec.width > 0 || !spec.text.isEmpty());
        statusBar()->addWidget(panel, spec.stretch);
        m_panels << panel;
    }
}

QAction *TmainDlg::action(const QString &name) const
{
    return m_commands->action(name);
}

QString TmainDlg::statusText(int panel) const
{
    // An out-of-range panel yields an empty string, and setStatusText ignores it in the same way.
    return panel >= 0 && panel < m_panels.size() ? m_panels.at(panel)->text() : QString();
}

void TmainDlg::setStatusText(int panel, const QString &text)
{
    if (panel >= 0 && panel < m_panels.size())
        m_panels.at(panel)->setText(text);
}

QString TmainDlg::settingIniPath() const
{
    return QDir(m_settings.programDir()).filePath(QStringLiteral("Setting.ini"));
}

QList<TZlInfoEditDlg *> TmainDlg::projectWindows() const
{
    QList<TZlInfoEditDlg *> windows;
    // CreationOrder gives the opening order, and frames whose widget is not a project window are
    // skipped.
    for (QMdiSubWindow *frame : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto *window = qobject_cast<TZlInfoEditDlg *>(frame->widget()))
            windows << window;
    return windows;
}

TZlInfoEditDlg *TmainDlg::activeProjectWindow() const
{
    // The current window stays current while another application has the focus.
    QMdiSubWindow *frame = m_mdi->currentSubWindow();
    return frame ? qobject_cast<TZlInfoEditDlg *>(frame->widget()) : nullptr;
}

TZlInfoEditDlg *TmainDlg::openProject(const QString &path, const QString &recoveredFrom)
{
    for (QMdiSubWindow *frame : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        auto *window = qobject_cast<TZlInfoEditDlg *>(frame->widget());
        // An existing window is reused only when not recovering. A recovery always opens a new
        // window, even if the same path is already open.
        if (window && window->projectPath() == path && recoveredFrom.isEmpty()) {
            m_mdi->setActiveSubWindow(frame);
            frame->raise();
            window->setFocus();
            return window;
        }
    }
    auto *window = new TZlInfoEditDlg(m_settings, *m_prompter);
    // The project window's status text goes into the panel with the index it sends.
    connect(window, &TZlInfoEditDlg::statusText, this, &TmainDlg::setStatusText);
    connect(window, &TZlInfoEditDlg::documentNodeClicked, this,
            [this] { m_ribbon->activateTab(QStringLiteral("开始")); });
    // A closing project window passes its path to the project handler's history.
    connect(window, &TZlInfoEditDlg::closedWithPath, m_projectHandler, &ProjectCommandHandler::recordHistory);
    // The recovery settings are applied before open() so that the open can act on them.
    window->session().setRecoverable(true);
    window->session().recoverFrom(recoveredFrom);
    const bool opened = window->open(path);
    // The window is added to the area before the open result is checked. The generation toggles
    // below are therefore reset even when the open fails.
    QMdiSubWindow *frame = m_mdi->addSubWindow(window);
    // The new window starts with construction-unit generation on and supervision off.
    m_commands->action(QStringLiteral("actGSGDWSet"))->setChecked(true);
    m_commands->action(QStringLiteral("actGSGDWSet"))->setIcon(ShellPictures::switchIcon(true));
    m_commands->action(QStringLiteral("actGJLDWSet"))->setChecked(false);
    m_commands->action(QStringLiteral("actGJLDWSet"))->setIcon(ShellPictures::switchIcon(false));
    // On failure, the window is taken out of the area and both it and its frame are deleted;
    // nothing is registered.
    if (!opened || !window->session().isOpen()) {
        m_mdi->removeSubWindow(window);
        delete window;
        delete frame;
        return nullptr;
    }
    // Only successful opens are registered. The destroyed connection removes the entry, so a
    // deleted window leaves the registry.
    m_registry.add(window, &window->session().connection());
    connect(window, &QObject::destroyed, this, [this, window] { m_registry.remove(window); });
    frame->showMaximized();
    return window;
}

void TmainDlg::handleOpenRequest(const QString &path)
{
    // Every handed-over path is shown first. Only a ZLPK suffix, compared after toUpper so any
    // case matches, then opens a project.
    m_prompter->inform(path);
    if (QFileInfo(path).suffix().toUpper() == QLatin1String("ZLPK"))
        openProject(path);
}

void TmainDlg::updateCommandStates()
{
    // With no active project window, the default state is used as it is.
    CommandRules::CommandState state;
    if (TZlInfoEditDlg *window = activeProjectWindow()) {
        state.hasActiveProject = true;
        const ProjectDocument &document = window->document();
        using Focus = CommandRules::CommandState::Focus;
        // Focus is Nothing when no document is shown, Table for a table node and Template for any
        // other kind.
        state.focus = !document.isShown()                  ? Focus::Nothing
                      : document.kind() == NodeKind::Table ? Focus::Table
                                                           : Focus::Template;
        state.templateEditing = document.templateMode() || document.templateToggle();
        state.modified = window->isModified();
    }
    for (QAction *a : m_commands->all()) {
        // An action is enabled only when it is wired and the rules allow it, so an unwired command
        // stays disabled in any state. setEnabled is called only on a change, which avoids
        // repeated change signals on every idle pass.
        const bool enabled = CommandWiring::isWired(a) && CommandRules::isEnabled(a->objectName(), state);
        if (a->isEnabled() != enabled)
            a->setEnabled(enabled);
    }
    // The two font combos get the same wired-and-allowed test as the actions.
    for (QWidget *control : {static_cast<QWidget *>(m_commands->fontNameCombo()),
                             static_cast<QWidget *>(m_commands->fontSizeCombo())}) {
        const bool enabled =
            CommandWiring::isWired(control) && CommandRules::isEnabled(control->objectName(), state);
        if (control->isEnabled() != enabled)
            control->setEnabled(enabled);
    }
}

void TmainDlg::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The guard makes startRoutine run on the first show only; later shows, such as restoring from
    // minimized, skip it.
    if (!m_started) {
        m_started = true;
        startRoutine();
    }
}

void TmainDlg::startRoutine()
{
    setWindowTitle(m_settings.mainCaption());
    QApplication::setApplicationDisplayName(m_settings.appName());
    QComboBox *fonts = m_commands->fontNameCombo();
    fonts->addItems(QFontDatabase::families());
    fonts->setCurrentText(QStringLiteral("宋体"));
    m_ribbon->setCurrentTab(0);
    ShellUtils::ensureFolder(m_settings.tempDir());
    m_projectHandler->loadHistory();
    m_toolHandler->buildStandardsMenu();
    m_toolHandler->applyMainShortcuts();
    ShellServices::registerComponents(m_settings.programDir());
    ShellServices::associateFileType(QStringLiteral("打开Wendle资料软件"), 2, QStringLiteral("zlpk"));
    // Listening starts here, so setEndpointName only has effect before the first show. An empty
    // name falls back to the default.
    m_endpoint->listen(m_endpointName.isEmpty() ? OpenRequestServer::defaultName() : m_endpointName);
    // Recovery is offered before the command-line project opens.
    m_recoveryHandler->offerRecovery();
    // The command-line path is opened only when it names a project file.
    if (!m_commandLineProject.isEmpty() && ProjectFileName::isProjectFile(m_commandLineProject))
        openProject(m_commandLineProject);
    m_onlineHandler->checkForUpdates(false);
    m_projectHandler->startBackupTimer();
    m_toolHandler->setLineWidth(1);
}

void TmainDlg::closeEvent(QCloseEvent *event)
{
    // Once exit has been confirmed, later close events are accepted without asking again.
    if (m_exiting) {
        event->accept();
        return;
    }
    // If the confirmation is declined, the event is ignored and m_exiting stays false, so the next
    // close asks again.
    if (!m_projectHandler->confirmExit()) {
        event->ignore();
        return;
    }
    m_exiting = true;
    event->accept();
}

bool TmainDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The background picture is rebuilt at the new viewport size on each resize. The event still
    // goes on to the base class.
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize)
        m_mdi->setBackground(QBrush(ShellPictures::background(m_mdi->viewport()->size())));
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tessel
