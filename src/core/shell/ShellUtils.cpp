/*
 * Stateless helpers for folder paths, temporary folders, short time tags, busy-file checks and new
 * ids; each call works on its arguments alone.
 */
#include "core/shell/ShellUtils.h"

#include "core/shell/FileLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace tessel {

QString ShellUtils::withTrailingSeparator(const QString &path)
{
    if (path.endsWith(u'/') || path.endsWith(u'\\'))
        return path;
    // An empty path gives "/".
    return path + u'/';
}

bool ShellUtils::ensureFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    QDir dir(path);
    // mkpath(".") creates the folder together with every missing parent.
    return dir.exists() || dir.mkpath(QStringLiteral("."));
}

QString ShellUtils::tempSubFolder(const QString &name)
{
    const QString path = withTrailingSeparator(QDir::tempPath()) + name;
    // The path is returned even when it could not be created.
    ensureFolder(path);
    return path;
}

bool ShellUtils::deleteFolderTree(const QString &path)
{
    QDir(path).removeRecursively();
    return true;
}

QString ShellUtils::timeTag()
{
    return timeTag(QDateTime::currentDateTime());
}

QString ShellUtils::timeTag(const QDateTime &when)
{
    // Day number since 1899-12-30 with the time as fraction, written with 15 significant
    // digits like the legacy program did; its tail changes every few milliseconds.
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(when.date());
    const double fraction = when.time().msecsSinceStartOfDay() / 86400000.0;
    const QString text = QString::number(double(days) + fraction, 'g', 15);
    // For day 45000 at noon the number is "45000.5", whose last four characters are "00.5".
    return text.right(4);
}

bool ShellUtils::fileInUse(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    QFile file(path);
    // A file that cannot be opened for reading and writing, for whatever reason, counts as in use.
    if (!file.open(QIODevice::ReadWrite))
        return true;
    file.close();
    // Opening succeeded, so only the lock kept by FileLock can still mark the file busy.
    return FileLock::isHeld(path);
}

QString ShellUtils::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace tessel
