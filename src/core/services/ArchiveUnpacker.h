#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessel {

/**
 * Unpacks an archive from outside in a child process with a time limit, so that an archive on
 * which libarchive loops forever ends in an error instead of a hung program. The child is
 * `tessel-cli tech unpack ARCHIVE FOLDER` (ArchiveExtractor); it unpacks into a staging folder
 * inside the target, which is moved into place only after the child reported success. Whatever a
 * failed, killed or timed-out child left behind is removed. Blocks the calling thread.
 */
class ArchiveUnpacker
{
public:
    static constexpr int DefaultTimeoutMs = 120000;

    struct Result
    {
        bool ok = false;
        QString error;
        // Top-level names the target already held (kept as they were).
        QStringList kept;
        // Top-level names of the archive that were not asked for (not written).
        QStringList leftOut;
    };

    // cliProgram: the tessel-cli executable. cancelled, when given, is asked while the child runs.
    // only, when given, names the top-level entries to take; the rest of the archive is left out.
    static Result unpack(const QString &cliProgram, const QString &archive, const QString &targetDir,
                         int timeoutMs = DefaultTimeoutMs, const std::function<bool()> &cancelled = {},
                         const QStringList &only = {});
    // tessel-cli beside the running executable, or $TESSEL_CLI when set.
    static QString defaultCliProgram();
    // The verb and arguments the child runs.
    static QStringList childArguments(const QString &archive, const QString &folder);
};

} // namespace tessel
