#pragma once

#include "core/shell/FileLock.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <memory>

namespace tessel {

class ProjectSession;

/**
 * Gives back the work of a Tessel that died. Every open project window keeps a WorkingCopyRecord
 * beside its working copy, and the table on screen is snapshotted every few seconds
 * (checkpoint()). At the next start, candidates() lists the working copies in the temp folder
 * that no running Tessel holds and that hold unsaved work, and holds each of them while the user
 * decides, so that no second Tessel offers it too. prepare() makes a candidate ready to open
 * (an interrupted statement is rolled back, the snapshot of the table that was on screen goes
 * into its node when nothing stored that node since); ProjectSession::recoverFrom() then opens
 * it as its project, modified. discard() deletes a candidate, keep() leaves it for a later start.
 *
 * One object per start-up offer; it releases what it holds when destroyed. Nothing a running
 * process holds is ever listed or deleted.
 */
class WorkingCopyRecovery
{
public:
    struct Candidate
    {
        QString workingCopy;
        QString projectPath;
        QDateTime workingCopyTime; // the last write to the copy (or its journal or snapshot)
        QDateTime projectTime;     // invalid when the project file is gone

        QString projectName() const;
    };

    explicit WorkingCopyRecovery(const QString &tempDir);
    ~WorkingCopyRecovery();
    WorkingCopyRecovery(const WorkingCopyRecovery &) = delete;
    WorkingCopyRecovery &operator=(const WorkingCopyRecovery &) = delete;

    // Oldest first.
    QList<Candidate> candidates();
    bool prepare(const Candidate &candidate, QString *error = nullptr);
    void discard(const Candidate &candidate);
    void keep(const Candidate &candidate);

    // Stores a snapshot of the document shown for nodeId (.cll bytes) beside the session's
    // working copy, with the hash of what the node holds in the database now.
    static bool checkpoint(ProjectSession &session, const QString &nodeId, const QByteArray &document);
    // Forgets the snapshot (the document on screen has no unstored edits any more).
    static void clearCheckpoint(ProjectSession &session);

private:
    QString m_tempDir;
    std::map<QString, std::unique_ptr<FileLock>> m_held;
};

} // namespace tessel
