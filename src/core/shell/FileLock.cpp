#include "core/shell/FileLock.h"

#include <QFileInfo>
#include <QSet>

namespace tessel {

namespace {
// QLockFile lets its own process lock again; a set of the paths held here closes that gap, so
// two windows of one process also see each other's files in use.
QSet<QString> &heldHere()
{
    static QSet<QString> paths;
    return paths;
}
} // namespace

FileLock::~FileLock()
{
    release();
}

QString FileLock::lockPath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath() + QStringLiteral(".lck");
}

bool FileLock::acquire(const QString &path)
{
    release();
    const QString lp = lockPath(path);
    if (heldHere().contains(lp))
        return false;
    auto lock = std::make_unique<QLockFile>(lp);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    heldHere().insert(lp);
    m_lock = std::move(lock);
    return true;
}

QString FileLock::lockedPath() const
{
    return m_lock ? m_lock->fileName() : QString();
}

void FileLock::release()
{
    if (!m_lock)
        return;
    heldHere().remove(m_lock->fileName());
    m_lock->unlock();
    m_lock.reset();
}

bool FileLock::isHeld(const QString &path)
{
    const QString lp = lockPath(path);
    if (heldHere().contains(lp))
        return true;
    // No lock file, no holder (also where the folder does not exist yet).
    if (!QFileInfo::exists(lp))
        return false;
    QLockFile probe(lp);
    probe.setStaleLockTime(0);
    if (!probe.tryLock(0))
        return true;
    probe.unlock();
    return false;
}

} // namespace tessel
