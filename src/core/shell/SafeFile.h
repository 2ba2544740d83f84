#pragma once

#include <QString>

namespace tessel {

/**
 * Replacing a file so that a crash at any moment leaves the old or the new file, never a broken
 * one: the new content is completed in a file beside the target, flushed to disk, then renamed
 * over the target in one step.
 */
class SafeFile
{
public:
    // A fresh name in the target's folder for staging its new content.
    static QString stagingPath(const QString &target);
    // Flushes the file's content to the disk.
    static bool flushToDisk(const QString &path);
    // Flushes `staged` and renames it over `target` (replacing it). On failure the target is
    // untouched and the staged file removed.
    static bool commit(const QString &staged, const QString &target, QString *error = nullptr);
    // Copies `source` over `target` through a staged file.
    static bool copy(const QString &source, const QString &target, QString *error = nullptr);
};

} // namespace tessel
