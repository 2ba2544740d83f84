/*
 * Carries the main window's project commands: create, open, save and close, the recent-project
 * history, timed backups of the open projects, and the exit sequence. The constructor wires each
 * command to a method that acts on the active project window or calls TmainDlg::openProject.
 * ProjectHistory holds the list, loaded from the settings ini path. m_historyShown counts the
 * entries that the history menu and the application menu's side pane show, and showHistory
 * rebuilds both from it. The backup interval is read from and written to the same ini file in
 * milliseconds.
 */
#include "gui/frame/ProjectCommandHandler.h"
#include "gui/shell/CommandWiring.h"

#include "core/shell/IniFile.h"
#include "core/shell/Prompter.h"
#include "core/store/ProjectFileName.h"
#include "core/store/StrayFileSweeper.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/shell/RibbonApplicationMenu.h"
#include "gui/shell/TSetBackTimeDlg.h"
#include "gui/store/TChoosetemplateDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TZlOpenDialog.h"
#include "gui/store/TreeCommandHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>

namespace tessel {

namespace {
const QString BackupSection = QStringLiteral("backproject");
const QString BackupKey = QStringLiteral("time");
// Backup interval in milliseconds (five minutes), used when the ini gives no value or a
// non-positive one.
constexpr int DefaultBackupMs = 300000;
} // namespace

ProjectCommandHandler::ProjectCommandHandler(TmainDlg &main)
    : QObject(&main), m_main(main), m_history(main.settingIniPath())
{
    MainCommands &c = main.commands();
    c.wire(QStringLiteral("actFile_Create"), this, [this] { createWithWizard(); });
    c.wire(QStringLiteral("actFile_Open"), this, [this] { openWithDialog(); });
    c.wire(QStringLiteral("actFile_Save"), this, [this] { save(); });
    c.wire(QStringLiteral("actProject_SaveAs"), this, [this] { saveAs(); });
    c.wire(QStringLiteral("actProject_Close"), this, [this] { closeProject(); });
    // Does nothing when no project window is active.
    c.wire(QStringLiteral("actProject_ClearCell"), this, [this] {
        if (TZlInfoEditDlg *window = m_main.activeProjectWindow())
            window->treeCommands()->refillTable();
    });
    c.wire(QStringLiteral("act_Close"), this, [this] { m_main.close(); });
    c.wire(QStringLiteral("act_FileBack"), this, [this] { editBackupInterval(); });
    // The history menu and the side pane both send their choice to chooseHistory, using the entry
    // text as the path.
    connect(c.historyMenu(), &QMenu::triggered, this,
            [this](QAction *entry) { chooseHistory(entry->text()); });
    connect(c.applicationMenu(), &RibbonApplicationMenu::sideItemChosen, this,
            [this](const QString &path) { chooseHistory(path); });
    connect(&m_backupTimer, &QTimer::timeout, this, [this] { backupTick(); });
}

void ProjectCommandHandler::createWithWizard()
{
    // An empty path means the wizard produced nothing to open.
    const QString path = TChoosetemplateDlg::run(m_main.settings(), m_main.prompter(), &m_main);
    if (!path.isEmpty())
        m_main.openProject(path);
}

void ProjectCommandHandler::openWithDialog()
{
    const TSysSettingConfig &settings = m_main.settings();
    TZlOpenDialog dialog(&m_main);
    dialog.setShortcutFolders(
        {{QStringLiteral("用户工程"), settings.userDir()}, {QStringLiteral("模板"), settings.templateDir()}});
    dialog.setDefaultSuffix(QStringLiteral("zlpk"));
    dialog.setFilterText(ProjectFileName::Filter);
    dialog.setDirectory(settings.userDir());
    const QString path = dialog.chooseFile();
    if (!path.isEmpty())
        m_main.openProject(path);
}

void ProjectCommandHandler::save()
{
    if (TZlInfoEditDlg *window = m_main.activeProjectWindow())
        window->save();
}

void ProjectCommandHandler::saveAs()
{
    if (TZlInfoEditDlg *window = m_main.activeProjectWindow())
        window->saveAs();
}

void ProjectCommandHandler::closeProject()
{
    // Closes the current MDI sub-window; nothing happens when none is current.
    if (QMdiSubWindow *frame = m_main.mdiArea()->currentSubWindow())
        frame->close();
}

void ProjectCommandHandler::loadHistory()
{
    // The menus are rebuilt only when loading succeeds, and then show every loaded entry.
    if (m_history.load())
        showHistory(int(m_history.entries().size()));
}

void ProjectCommandHandler::showHistory(int visibleCount)
{
    // Clamped to the list size: showHistory(10) with 6 entries shows 6.
    m_historyShown = std::min(visibleCount, int(m_history.entries().size()));
    QMenu *menu = m_main.commands().historyMenu();
    QListWidget *pane = m_main.commands().applicationMenu()->sidePane();
    // Both views are cleared and refilled from the same entries, so they list the same paths in
    // the same order.
    menu->clear();
    pane->clear();
    for (int i = 0; i < m_historyShown; ++i) {
        QAction *entry = menu->addAction(m_history.entries().at(i));
        // Marked wired so that the generated entries are enabled like the other handled commands.
        CommandWiring::markWired(entry);
        pane->addItem(m_history.entries().at(i));
    }
}

void ProjectCommandHandler::chooseHistory(const QString &path)
{
    // Only an existing regular file is opened; a directory or a missing path counts as gone.
    if (QFileInfo(path).isFile()) {
        m_main.openProject(path);
        return;
    }
    m_main.prompter().warn(QStringLiteral("此文件不存在！"));
    m_history.remove(path);
    // One entry fewer is shown after the removal: with 5 shown and one missing path removed, 4 are
    // shown.
    showHistory(m_historyShown - 1);
}

void ProjectCommandHandler::recordHistory(const QString &path)
{
    // When record() returns false, the menus are left as they are.
    if (!m_history.record(path))
        return;
    // Positions up to the maximum follow the list; entries shown beyond it stay where they are.
    const int written = std::min(int(m_history.entries().size()), m_history.maximumCount());
    showHistory(std::max(m_historyShown, written));
}

QStringList ProjectCommandHandler::historyMenuCaptions() const
{
    QStringList captions;
    for (QAction *entry : m_main.commands().historyMenu()->actions())
        captions << entry->text();
    return captions;
}

QStringList ProjectCommandHandler::sidePaneCaptions() const
{
    QStringList captions;
    QListWidget *pane = m_main.commands().applicationMenu()->sidePane();
    for (int i = 0; i < pane->count(); ++i)
        captions << pane->item(i)->text();
    return captions;
}

void ProjectCommandHandler::startBackupTimer()
{
    // Without the ini file the timer stops and no backups run.
    const IniFile ini(m_main.settingIniPath());
    if (!ini.exists()) {
        m_backupTimer.stop();
        return;
    }
    const int interval = ini.readInt(BackupSection, BackupKey, DefaultBackupMs);
    // A zero or negative stored interval falls back to the default.
    m_backupTimer.start(interval > 0 ? interval : DefaultBackupMs);
}

QString ProjectCommandHandler::backupFolder() const
{
    return QDir(m_main.settings().programDir()).filePath(QStringLiteral("工程备份"));
}

QStringList ProjectCommandHandler::backupTick()
{
    QList<ProjectSession *> sessions;
    // The session of every project window is handed to the backup round, together with the backup
    // folder under the program directory.
    for (TZlInfoEditDlg *window : m_main.projectWindows())
        sessions << &window->session();
    return m_backupRound.tick(sessions, backupFolder(), m_main.prompter());
}

void ProjectCommandHandler::editBackupInterval()
{
    // The dialog works in minutes and the timer in milliseconds, so 300000 ms is shown as 5.
    const int minutes = m_backupTimer.interval() / 60000;
    if (const std::optional<int> chosen = TSetBackTimeDlg::ask(minutes, &m_main))
        applyBackupInterval(*chosen);
}

bool ProjectCommandHandler::applyBackupInterval(int minutes)
{
    IniFile ini(m_main.settingIniPath());
    // Rejected when unchanged, not positive or when the ini is missing; for example, choosing 5
    // while the timer runs at 300000 ms returns false.
    if (minutes == m_backupTimer.interval() / 60000 || minutes <= 0 || !ini.exists())
        return false;
    // The ini keeps milliseconds: 10 minutes is stored as 600000.
    if (!ini.writeInt(BackupSection, BackupKey, minutes * 60000))
        return false;
    // A backup runs at once, then the timer restarts with the new interval.
    backupTick();
    m_backupTimer.start(minutes * 60000);
    return true;
}

bool ProjectCommandHandler::confirmExit()
{
    // Any answer other than Yes keeps the program running.
    if (m_main.prompter().ask(QStringLiteral("您确定要退出系统吗"), Prompter::Buttons::YesNo) !=
        Prompter::Answer::Yes)
        return false;
    QList<TZlInfoEditDlg *> windows = m_main.projectWindows();
    // Reversed so that the last opened window closes first.
    std::reverse(windows.begin(), windows.end());
    for (TZlInfoEditDlg *window : std::as_const(windows))
        window->closeForExit();
    // Stopped after the windows close, so no backup tick runs during exit.
    m_backupTimer.stop();
    // Another Tessel may still work in the temp folder, and copies may wait for recovery.
    StrayFileSweeper::clearTempFolder(m_main.settings().tempDir());
    return true;
}

} // namespace tessel
