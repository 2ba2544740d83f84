#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace tessel {

/**
 * Marks a file as held by this process (a working copy, a previewed project), so that another
 * window or process sees it "in use". Desktop file systems here have no share modes, so the mark
 * is a lock file beside the file (path + ".lck") that dies with the process.
 */
class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool acquire(const QString &path);
    void release();
    bool isAcquired() const { return m_lock != nullptr; }
    // The lock file held, empty when none.
    QString lockedPath() const;

    // True when a live holder (this or another process) has the file locked.
    static bool isHeld(const QString &path);
    static QString lockPath(const QString &path);

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace tessel
