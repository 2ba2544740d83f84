#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * Unpacks an archive that libarchive reads (RAR 4 and 5, zip, tar, 7z, ...) into a folder, in this
 * process. Entries that would land outside the folder are refused: absolute names, names with
 * "..", links that point out of it and entries that would be written through a link. Everything
 * is unpacked into a staging folder inside the target first and moved into place only when every
 * entry came out whole, so a damaged or hostile archive leaves the target as it was. Top-level
 * entries that the target already holds are kept, never replaced.
 *
 * Some damaged archives make libarchive loop forever. Archives from outside are therefore
 * unpacked in a child process with a time limit (ArchiveUnpacker); this class is what that child
 * runs. Links inside the archive become symbolic links, hard links become copies, device files
 * and pipes are left out.
 *
 * Bound: an archive unpacks to at most Limits::maxEntries entries and Limits::budget() bytes
 * (copies of hard links included), a budget that grows with the archive's size; more fails the
 * whole unpacking, so a small archive of zeros or of links to one large file cannot fill the
 * disk. Memory stays at one 64 KB buffer whatever the archive.
 */
class ArchiveExtractor
{
public:
    struct Result
    {
        bool ok = false;
        QString error;
        // Archive paths written, in archive order.
        QStringList entries;
        // Entries left out: device files, links to nothing, top-level entries the target holds.
        QStringList skipped;
    };

    struct Limits
    {
        // Real libraries hold packed documents that hardly compress further; a hundredfold is
        // far beyond any of them and far below what a hostile archive reaches.
        int ratio = 100;
        qint64 floorBytes = 64LL * 1024 * 1024;
        int maxEntries = 100000;

        // The bytes an archive of archiveBytes may unpack to.
        qint64 budget(qint64 archiveBytes) const { return floorBytes + archiveBytes * ratio; }
    };

    static Result extract(const QString &archive, const QString &targetDir);
    static Result extract(const QString &archive, const QString &targetDir, const Limits &limits);

    // The folder-relative path an entry name stands for ("" is the folder itself); false, with
    // why, for a name that would leave the folder.
    static bool relativePath(const QString &name, QString *path, QString *why = nullptr);

    // Creates folder with its missing parents; topmost is the first folder it had to create
    // (empty when the folder existed). removeCreatedFolders() takes them away again while empty.
    static bool createFolder(const QString &folder, QString *topmost);
    static void removeCreatedFolders(const QString &folder, const QString &topmost);

    // Moves every entry of staging into target, keeping (and listing in kept) the names target
    // already holds. When only is given, just those top-level names are moved; the others stay in
    // staging and are listed in leftOut. On failure whatever was moved goes back, and error says
    // why.
    static bool moveInto(const QString &staging, const QString &target, QStringList *kept, QString *error,
                         const QStringList &only = {}, QStringList *leftOut = nullptr);
};

} // namespace tessel
