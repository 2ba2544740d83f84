/*
 * Asks whether another window holds a project file's lock and words the refusal shown when one
 * does.
 */
#include "core/store/OpenProjects.h"

#include "core/shell/FileLock.h"

#include <QDir>
#include <QFileInfo>

namespace tessel {

bool OpenProjects::isOpenElsewhere(const QString &path, const FileLock *own)
{
    // The caller's own lock on that same path is no other window's, so it does not count.
    if (own && own->isAcquired() && own->lockedPath() == FileLock::lockPath(path))
        return false;
    return FileLock::isHeld(path);
}

QString OpenProjects::refusal(const QString &path)
{
    return QStringLiteral("工程“%1”已在窗口中打开，不能覆盖。请先关闭该工程，或另选文件名。")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

} // namespace tessel
