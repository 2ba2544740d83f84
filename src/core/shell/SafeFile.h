#pragma once

#include <QByteArray>
#include <QString>

namespace tessel {

/**
 * Replacing a file so that a crash at any moment leaves the old or the new file, never a broken
 * one: the new content is completed in a file beside the target, flushed to disk, then renamed
 * over the target in one step.
 *
 * Scratch files (a document in the temp folder that the program reads straight back and then
 * deletes) skip the flush: they are still written beside and renamed, so no reader ever sees a
 * half-written file, but a power loss may lose them, which costs nothing as the program keeps
 * their content elsewhere. The flush is most of the time of saving a small file.
 */
class SafeFile
{
public:
    enum Durability { Durable, Scratch };

    // A fresh name in the target's folder for staging its new content.
    static QString stagingPath(const QString &target);
    // Flushes the file's content to the disk.
    static bool flushToDisk(const QString &path);
    // Flushes `staged` (unless Scratch) and renames it over `target` (replacing it). On failure
    // the target is untouched and the staged file removed.
    static bool commit(const QString &staged, const QString &target, QString *error = nullptr,
                       Durability durability = Durable);
    // Writes `bytes` to a staged file beside `target` and commits it.
    static bool write(const QString &target, const QByteArray &bytes, Durability durability,
                      QString *error = nullptr);
    // Copies `source` over `target` through a staged file.
    static bool copy(const QString &source, const QString &target, QString *error = nullptr);
};

} // namespace tessel
