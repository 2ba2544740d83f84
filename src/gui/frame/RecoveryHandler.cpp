/*
 * Handles working copies left by a crashed run and regular checkpoints of edited tables.
 * offerRecovery asks about each candidate in the temp folder, then opens it, discards it or keeps
 * it. The constructor starts a timer that calls checkpoint every CheckpointMs. Each checkpoint
 * stores an encoded snapshot of every modified shown table through WorkingCopyRecovery and
 * remembers one hash per window, so an unchanged table is not written again.
 */
#include "gui/frame/RecoveryHandler.h"

#include "core/shell/Prompter.h"
#include "core/store/WorkingCopyRecovery.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TRecoverProjectDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/table/TEditCellDlg.h"

#include <QCryptographicHash>

namespace tessel {

RecoveryHandler::RecoveryHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    connect(&m_timer, &QTimer::timeout, this, &RecoveryHandler::checkpoint);
    m_timer.start(CheckpointMs);
}

int RecoveryHandler::offerRecovery()
{
    WorkingCopyRecovery recovery(m_main.settings().tempDir());
    int recovered = 0;
    for (const WorkingCopyRecovery::Candidate &candidate : recovery.candidates()) {
        switch (TRecoverProjectDlg::ask(candidate, &m_main)) {
        case TRecoverProjectDlg::Choice::Recover: {
            QString error;
            if (!recovery.prepare(candidate, &error)) {
                m_main.prompter().error(error);
                // A candidate that cannot be prepared is kept, as with Later, after the error is
                // shown.
                recovery.keep(candidate);
            } else if (m_main.openProject(candidate.projectPath, candidate.workingCopy)) {
                // The window works on a copy of its own now.
                recovery.discard(candidate);
                ++recovered;
            } else {
                // If opening fails the copy is kept, not discarded.
                recovery.keep(candidate);
            }
            break;
        }
        case TRecoverProjectDlg::Choice::Discard:
            recovery.discard(candidate);
            break;
        case TRecoverProjectDlg::Choice::Later:
            recovery.keep(candidate);
            break;
        }
    }
    return recovered;
}

void RecoveryHandler::checkpoint()
{
    QHash<TZlInfoEditDlg *, QByteArray> taken;
    for (TZlInfoEditDlg *window : m_main.projectWindows()) {
        ProjectSession &session = window->session();
        const Workbook *workbook = window->editor()->workbook();
        const QByteArray previous = m_snapshots.value(window);
        if (!session.isOpen())
            continue;
        // Tables that are not shown or not modified need no snapshot; the checkpoint is cleared
        // only if this window had one.
        if (!window->document().isShown() || !workbook->isModified()) {
            // Stored (or never changed): the database holds what is on screen.
            if (!previous.isEmpty())
                WorkingCopyRecovery::clearCheckpoint(session);
            continue;
        }
        const QByteArray document = WorkbookCodec::encode(workbook->data());
        // The node id is hashed together with the data, so the same bytes on another node still
        // count as a change.
        const QByteArray hash = QCryptographicHash::hash(window->document().nodeId().toUtf8() + document,
                                                         QCryptographicHash::Sha1);
        // An unchanged hash skips the write; a failed write leaves the window out of the map, so
        // the next tick writes again.
        if (hash == previous ||
            WorkingCopyRecovery::checkpoint(session, window->document().nodeId(), document))
            taken.insert(window, hash);
    }
    // Replacing the map drops closed windows and windows without a current snapshot.
    m_snapshots = taken;
}

} // namespace tessel
