#pragma once

#include <QString>

namespace tessel {

/**
 * The note an open project keeps beside its working copy (the copy's path + ".origin"), so that
 * the copy can be given back after the program died: which project file it belongs to, whether
 * it holds changes not yet saved, and, while a table is being edited on screen, which node the
 * latest snapshot of that table (the copy's path + ".snapshot", a .cll file) belongs to and a
 * hash of what that node held in the database when the snapshot was taken.
 *
 * A plain value with file helpers; every write replaces the whole note atomically (scratch
 * durability: it lives no longer than the working copy). Read by WorkingCopyRecovery and
 * StrayFileSweeper; written by ProjectSession and the checkpoints of the shown table.
 */
struct WorkingCopyRecord
{
    QString projectPath;
    bool modified = false;
    QString snapshotNode; // empty: no snapshot
    QString snapshotBase; // hex SHA-1 of the node's stored document when the snapshot was taken

    bool hasWork() const { return modified || !snapshotNode.isEmpty(); }

    static QString recordPath(const QString &workingCopy);
    static QString snapshotPath(const QString &workingCopy);
    // False when there is no note or it cannot be read.
    static bool read(const QString &workingCopy, WorkingCopyRecord *record);
    static bool write(const QString &workingCopy, const WorkingCopyRecord &record);
    // Removes the note and the snapshot.
    static void remove(const QString &workingCopy);
};

} // namespace tessel
