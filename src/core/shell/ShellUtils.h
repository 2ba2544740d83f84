#pragma once

#include <QDateTime>
#include <QString>

namespace tessel {

/**
 * Small file-system services shared by many subsystems. Stateless; every call reports by its
 * result and shows nothing.
 */
class ShellUtils
{
public:
    // The path with exactly one trailing separator ("/" here; "\" in stored legacy texts is
    // accepted as already present).
    static QString withTrailingSeparator(const QString &path);
    // True when the folder exists or could be created with all missing parents.
    static bool ensureFolder(const QString &path);
    // QDir::tempPath() + name, created when missing.
    static QString tempSubFolder(const QString &name);
    // Deletes everything below path and then path itself; single failures are ignored.
    static bool deleteFolderTree(const QString &path);
    // The last 4 characters of the current date-time written as a floating-point day number,
    // used to keep temporary names of concurrent uses apart.
    static QString timeTag();
    static QString timeTag(const QDateTime &when);
    // True when the file exists and another user holds it (it cannot be opened for reading and
    // writing, or a live process holds its lock, see FileLock).
    static bool fileInUse(const QString &path);
    // A new identifier: 36 upper-case characters, no braces.
    static QString newId();
};

} // namespace tessel
