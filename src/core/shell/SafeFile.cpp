/*
 * Replaces files by finishing the new content in a hidden staging file beside the target and
 * renaming it over the target. write() stages raw bytes and hands them to commit(), which flushes
 * the staged file through flushToDisk() unless the caller asked for Scratch, then renames it. Each
 * failure path removes the staged file, so only the old or the new target remains. copy() takes a
 * separate route through QSaveFile.
 */
#include "core/shell/SafeFile.h"

#include "core/shell/ShellUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tessel {

QString SafeFile::stagingPath(const QString &target)
{
    const QFileInfo info(target);
    // Staying in the target's own folder keeps the rename on one file system; "/d/a.txt" becomes
    // "/d/.a.txt.<8 characters of a new id>.saving".
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' + ShellUtils::newId().left(8) +
           QStringLiteral(".saving");
}

bool SafeFile::flushToDisk(const QString &path)
{
    QFile file(path);
    // ReadWrite opens the existing staged file without truncating it, giving a handle to flush.
    if (!file.open(QIODevice::ReadWrite))
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool SafeFile::commit(const QString &staged, const QString &target, QString *error, Durability durability)
{
    if (durability == Durable && !flushToDisk(staged)) {
        QFile::remove(staged);
        if (error)
            *error = QStringLiteral("cannot flush ") + staged;
        return false;
    }
    std::error_code ec;
    // The UTF-16 conversion keeps non-ASCII paths intact; rename replaces an existing target.
    std::filesystem::rename(std::filesystem::path(staged.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec) {
        QFile::remove(staged);
        if (error)
            *error = QString::fromStdString(ec.message());
        return false;
    }
    return true;
}

bool SafeFile::write(const QString &target, const QByteArray &bytes, Durability durability, QString *error)
{
    const QString staged = stagingPath(target);
    QFile file(staged);
    // A short write counts as failure as well as an open or flush error.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        file.close();
        QFile::remove(staged);
        return false;
    }
    // Closed before commit, which reopens it for the flush and then renames it.
    file.close();
    return commit(staged, target, error, durability);
}

bool SafeFile::copy(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    // QSaveFile writes beside the target, syncs and renames on commit.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QByteArray block;
    // Reads in 1 MiB blocks; an empty block ends the loop.
    while (!(block = in.read(1 << 20)).isEmpty()) {
        if (out.write(block) != block.size()) {
            if (error)
                *error = out.errorString();
            // Discards the partial output so the target keeps its old content.
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace tessel
