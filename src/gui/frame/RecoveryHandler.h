#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>

namespace tessel {

class TmainDlg;
class TZlInfoEditDlg;

/**
 * Crash recovery in the main window. At start-up it offers back the working copies that a dead
 * Tessel left (WorkingCopyRecovery, one TRecoverProjectDlg question each) and opens the
 * recovered ones as their projects. While projects are open it snapshots the table on screen
 * every CheckpointMs when it changed, so that a crash costs at most those seconds of typing; the
 * snapshot goes away once the table is stored.
 */
class RecoveryHandler : public QObject
{
    Q_OBJECT
public:
    static constexpr int CheckpointMs = 5000;

    explicit RecoveryHandler(TmainDlg &main);

    // Asks about every working copy left behind; returns the number of projects recovered.
    int offerRecovery();
    // One round of snapshots (the timer's work).
    void checkpoint();

private:
    TmainDlg &m_main;
    QTimer m_timer;
    QHash<TZlInfoEditDlg *, QByteArray> m_snapshots; // window -> hash of its latest snapshot
};

} // namespace tessel
