/*
 * Deletes what killed runs leave behind: staged save copies beside a project, and unheld working
 * files with their companions in the temp folder. workingFileOf() maps each file name to its
 * working file, so one lock probe decides for a file and all its companions. awaitsRecovery()
 * spares unlocked copies whose record shows unsaved work. clearTempFolder() first checks whether
 * another process holds a working file; if one does, it only sweeps, otherwise it empties the
 * folder except the kept copies.
 */
#include "core/store/StrayFileSweeper.h"

#include "core/shell/FileLock.h"
#include "core/store/WorkingCopyRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tessel {

namespace {

const QStringList &companionSuffixes()
{
    // Built once. ".lck" is the lock file's suffix and is treated apart from the others.
    static const QStringList suffixes = {QStringLiteral("-journal"),  QStringLiteral("-wal"),
                                         QStringLiteral("-shm"),      QStringLiteral(".origin"),
                                         QStringLiteral(".snapshot"), QStringLiteral(".lck")};
    return suffixes;
}

bool removeFile(const QString &path, QStringList *removed)
{
    // Only paths actually removed are reported; failures are silent.
    if (!QFile::remove(path))
        return false;
    removed->append(path);
    return true;
}

// The working file and its companions; the lock file goes last, so a crash in between leaves a
// lock that is stale, never a file without its lock.
void removeWorkingFile(const QString &path, QStringList *removed)
{
    // Each part is removed only if present, so companions of a working file that is already gone
    // still go.
    if (QFileInfo::exists(path))
        removeFile(path, removed);
    for (const QString &suffix : companionSuffixes()) {
        if (suffix != QStringLiteral(".lck") && QFileInfo::exists(path + suffix))
            removeFile(path + suffix, removed);
    }
}

} // namespace

QString StrayFileSweeper::workingFileOf(const QString &fileName)
{
    // Example: "a.tmp" is its own working file.
    if (fileName.endsWith(QStringLiteral(".tmp")))
        return fileName;
    for (const QString &suffix : companionSuffixes()) {
        // Example: "a.tmp-journal" loses "-journal" to give "a.tmp", but "b.db-wal" gives "b.db",
        // which does not end in ".tmp", so the result is empty.
        if (fileName.endsWith(suffix) && fileName.chopped(suffix.size()).endsWith(QStringLiteral(".tmp")))
            return fileName.chopped(suffix.size());
    }
    return {};
}

bool StrayFileSweeper::awaitsRecovery(const QString &workingFile)
{
    WorkingCopyRecord record;
    // The record is read only when the file exists, and the lock is probed last.
    return QFileInfo::exists(workingFile) && WorkingCopyRecord::read(workingFile, &record) &&
           record.hasWork() && !FileLock::isHeld(workingFile);
}

QStringList StrayFileSweeper::sweepBeside(const QString &projectPath)
{
    QStringList removed;
    const QFileInfo project(projectPath);
    const QDir folder = project.absoluteDir();
    // SafeFile::stagingPath: "." + file name + "." + 8 characters + ".saving".
    const QRegularExpression staged(QStringLiteral("^\\.") + QRegularExpression::escape(project.fileName()) +
                                    QStringLiteral("\\.[0-9A-Fa-f-]{8}\\.saving"));
    // The name filter narrows the listing and the regex confirms it. It is not anchored at the
    // end, so ".P.zlpk.1a2b3c4d.saving-journal" matches too.
    const QStringList names = folder.entryList({u'.' + project.fileName() + QStringLiteral(".*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = staged.match(name);
        if (!match.hasMatch())
            continue;
        // captured(0) names the staged copy itself, so each companion is judged by the staged
        // copy's lock.
        const QString stagedPath = folder.filePath(match.captured(0));
        // The probe also clears a dead process's lock file.
        if (FileLock::isHeld(stagedPath))
            continue;
        // The staged copy's own lock file is left in place.
        if (name != QFileInfo(FileLock::lockPath(stagedPath)).fileName())
            removeFile(folder.filePath(name), &removed);
    }
    return removed;
}

QStringList StrayFileSweeper::sweepTempFolder(const QString &tempDir)
{
    QStringList removed;
    const QDir folder(tempDir);
    QStringList working;
    // Distinct working files are gathered first, so each gets a single lock probe.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString file = workingFileOf(name);
        if (!file.isEmpty() && !working.contains(file))
            working.append(file);
    }
    for (const QString &name : std::as_const(working)) {
        const QString path = folder.filePath(name);
        // A held file belongs to a running process; a file awaiting recovery waits for it.
        if (FileLock::isHeld(path) || awaitsRecovery(path))
            continue;
        removeWorkingFile(path, &removed);
    }
    return removed;
}

QStringList StrayFileSweeper::clearTempFolder(const QString &tempDir)
{
    const QDir folder(tempDir);
    QStringList kept;
    bool othersRunning = false;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString file = workingFileOf(name);
        if (file.isEmpty() || kept.contains(file))
            continue;
        const QString path = folder.filePath(file);
        // A held working file means another process is running.
        if (FileLock::isHeld(path)) {
            othersRunning = true;
            kept.append(file);
        } else if (awaitsRecovery(path)) {
            kept.append(file);
        }
    }
    // Another Tessel keeps its shown documents and scratch files here too, unlocked: while one
    // runs, only what is surely stray goes.
    if (othersRunning)
        return sweepTempFolder(tempDir);
    QStringList removed;
    // With no other process running, every other entry goes, including unrelated files and
    // folders.
    for (const QFileInfo &entry :
         folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString file = workingFileOf(entry.fileName());
        // A kept file's companions stay with it.
        if (!file.isEmpty() && kept.contains(file))
            continue;
        // A symlink to a folder is removed as a link and not followed.
        if (entry.isDir() && !entry.isSymLink()) {
            if (QDir(entry.filePath()).removeRecursively())
                removed.append(entry.filePath());
        } else {
            removeFile(entry.filePath(), &removed);
        }
    }
    if (kept.isEmpty())
        folder.rmdir(folder.absolutePath());
    return removed;
}

} // namespace tessel
