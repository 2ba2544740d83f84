#pragma once

#include "core/shell/ProjectHistory.h"
#include "core/store/BackupRound.h"

#include <QObject>
#include <QTimer>

namespace tessel {

class TmainDlg;

/**
 * The main window's project commands: new (wizard), open (dialog, history, any path), save,
 * save as, close project, the history list with its two menus, the backup timer with
 * "工程备份", and the exit sequence.
 */
class ProjectCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit ProjectCommandHandler(TmainDlg &main);

    // "新建工程": the new-project wizard, then the created project is opened.
    void createWithWizard();
    void openWithDialog();
    void save();
    void saveAs();
    void closeProject();

    void loadHistory();
    // Opens an entry, or tells that it is gone and forgets it.
    void chooseHistory(const QString &path);
    void recordHistory(const QString &path);
    const ProjectHistory &history() const { return m_history; }
    QStringList historyMenuCaptions() const;
    QStringList sidePaneCaptions() const;

    void startBackupTimer();
    QTimer &backupTimer() { return m_backupTimer; }
    const BackupRound &backupRound() const { return m_backupRound; }
    QString backupFolder() const;
    // One tick: the written backup files.
    QStringList backupTick();
    // "工程备份": the dialog, then applyBackupInterval().
    void editBackupInterval();
    // A changed interval is written to Setting.ini, backed up at once and the timer restarted;
    // false when nothing changed.
    bool applyBackupInterval(int minutes);

    // The exit question and the closing of every project window, last opened first; false when
    // the user stays.
    bool confirmExit();

private:
    void showHistory(int visibleCount);

    TmainDlg &m_main;
    ProjectHistory m_history;
    int m_historyShown = 0;
    QTimer m_backupTimer;
    BackupRound m_backupRound;
};

} // namespace tessel
