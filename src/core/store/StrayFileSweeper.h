#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * Removes what killed runs leave behind, and never what a running process holds (FileLock; a
 * lock of a dead process counts as free).
 *
 * Beside a project file: the staged copies of saves (".<file>.<8 characters>.saving") with
 * their journals and lock files; a save holds its staged copy's lock until it is renamed over
 * the project. In the program temp folder: working files (working copies and wizard files,
 * "*.tmp") that nobody holds, with their journals and notes, unless their WorkingCopyRecord says
 * they hold unsaved work (those wait for WorkingCopyRecovery); and companions (journals, notes,
 * snapshots) whose working file is gone. At exit, clearTempFolder() empties the folder when no
 * other Tessel uses it, keeping only the copies that wait for recovery.
 *
 * Each call lists one folder and probes one lock per working file. Stateless; every call
 * returns the paths it removed.
 */
class StrayFileSweeper
{
public:
    static QStringList sweepBeside(const QString &projectPath);
    static QStringList sweepTempFolder(const QString &tempDir);
    static QStringList clearTempFolder(const QString &tempDir);

    // The working file a companion belongs to ("X.tmp" for "X.tmp-journal", "X.tmp.origin", ...),
    // the file itself for "X.tmp", empty for anything else.
    static QString workingFileOf(const QString &fileName);
    // True when nobody holds the working file and its note says it holds unsaved work.
    static bool awaitsRecovery(const QString &workingFile);
};

} // namespace tessel
