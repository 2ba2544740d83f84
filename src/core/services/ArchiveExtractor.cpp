/*
 * Extracts an archive with libarchive into a hidden staging folder created inside the target, then
 * moves the staged top-level entries into the target. Unpacking does the work for each entry:
 * relativePath turns every name into a relative path, folders on the way are checked for links,
 * and file bytes and hard-link copies count against a byte budget. Symbolic links are recorded as
 * they are made and checked by checkLinks once everything is on disk. The result is ok only when
 * the whole run and the move both succeed. Otherwise the staging folder disappears with its
 * QTemporaryDir, the entries are cleared and any folders created for the target are removed again.
 */
#include "core/services/ArchiveExtractor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

constexpr qint64 BufferSize = 64 * 1024;

struct ArchiveCloser
{
    // Frees the archive when the pointer leaves scope, so every early return in run releases it.
    void operator()(archive *a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

// libarchive turns the UTF-16 names of RAR 4 into the C library's multibyte encoding, which under
// a plain C locale cannot hold them. Qt uses UTF-8 for file names whatever the locale, so moving
// a plain C character type to C.UTF-8 changes nothing else.
void useUtf8Names()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const char *current = std::setlocale(LC_CTYPE, nullptr);
        const QByteArray name = current ? QByteArray(current) : QByteArray("C");
        // Only a C or POSIX character type is changed, and any other locale is kept. call_once
        // limits this to one run per process, since setlocale affects the whole process.
        if (name == "C" || name == "POSIX")
            std::setlocale(LC_CTYPE, "C.UTF-8");
    });
}

QString archiveMessage(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : u"未知错误"_s;
}

QString entryName(archive_entry *entry)
{
    // The UTF-8 form is preferred and the wide form is the fallback; an empty result makes run
    // fail.
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const wchar_t *wide = archive_entry_pathname_w(entry))
        return QString::fromWCharArray(wide);
    return {};
}

QString linkTarget(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

bool isAbsoluteName(const QString &name)
{
    static const QRegularExpression drive(u"^[A-Za-z]:"_s);
    // Covers slash roots, backslash roots and drive prefixes such as "C:" or "c:foo".
    return name.startsWith(u'/') || name.startsWith(u'\\') || drive.match(name).hasMatch();
}

bool isInside(const QString &path, const QString &root)
{
    // A separator is required after the root, so "/x/ab" is not inside "/x/a".
    return path == root || path.startsWith(root + u'/');
}

// The work of one extraction into an empty staging folder.
class Unpacking
{
public:
    Unpacking(const QString &staging, qint64 budget, int maxEntries)
        : m_root(staging), m_canonicalRoot(QFileInfo(staging).canonicalFilePath()), m_budget(budget),
          m_maxEntries(maxEntries)
    {}

    bool run(const QString &archivePath, ArchiveExtractor::Result &result);
    const QString &error() const { return m_error; }

private:
    bool fail(const QString &text)
    {
        m_error = text;
        return false;
    }
    bool refuse(const QString &name, const QString &why)
    {
        return fail(u"压缩包中的条目“%1”%2，已拒绝解压。"_s.arg(name, why));
    }
    // False when a folder on the way to relative is a link (writing there would follow it).
    bool noLinkOnTheWay(const QString &relative, const QString &name);
    bool makeFolder(const QString &relative, const QString &name);
    bool writeFile(archive *a, archive_entry *entry, const QString &relative, const QString &name);
    // Makes the parent folder and removes an earlier entry of the same name, so that a link can
    // take its place; a folder of that name is a conflict.
    bool clearTarget(const QString &relative, const QString &name, QString &path);
    bool copyHardLink(const QString &relative, const QString &targetName, const QString &name);
    bool makeSymLink(const QString &relative, const QString &target, const QString &name);
    bool checkLinks(ArchiveExtractor::Result &result);
    // Counts bytes about to be written against the budget; false once it is spent.
    bool spend(qint64 bytes);

    QString m_root;
    QString m_canonicalRoot;
    qint64 m_budget = 0;
    int m_maxEntries = 0;
    // The total bytes written so far across all entries, which spend compares with m_budget.
    qint64 m_written = 0;
    QString m_error;
    // Relative paths of the symbolic links made, which checkLinks checks after the last entry.
    QStringList m_links;
};

bool Unpacking::spend(qint64 bytes)
{
    // The bytes are added before the test, so a chunk that crosses the budget fails before it is
    // written. With a 100 MB budget, the message reports 100.
    m_written += bytes;
    if (m_written <= m_budget)
        return true;
    return fail(u"压缩包解压后超过 %1 MB，可能已损坏或被篡改，已停止解压。"_s.arg(m_budget / (1024 * 1024)));
}

bool Unpacking::noLinkOnTheWay(const QString &relative, const QString &name)
{
    const QStringList parts = relative.split(u'/');
    QString path = m_root;
    // Only the folders above the last part are checked: for "a/b/c" these are root/a and root/a/b.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        path += u'/' + parts.at(i);
        const QFileInfo info(path);
        if (info.isSymLink())
            return refuse(name, u"要经由压缩包中的链接写入"_s);
        if (info.exists() && !info.isDir())
            return fail(u"压缩包中的条目“%1”与同名文件冲突。"_s.arg(name));
    }
    return true;
}

bool Unpacking::makeFolder(const QString &relative, const QString &name)
{
    if (relative.isEmpty())
        return true;
    if (!noLinkOnTheWay(relative, name))
        return false;
    // The folder itself is checked here too, since noLinkOnTheWay stops before the last part.
    const QFileInfo info(m_root + u'/' + relative);
    if (info.isSymLink())
        return refuse(name, u"要经由压缩包中的链接写入"_s);
    if (info.exists() && !info.isDir())
        return fail(u"压缩包中的条目“%1”与同名文件冲突。"_s.arg(name));
    if (!QDir().mkpath(info.filePath()))
        return fail(u"无法创建文件夹：%1"_s.arg(info.filePath()));
    return true;
}

bool Unpacking::writeFile(archive *a, archive_entry *entry, const QString &relative, const QString &name)
{
    if (relative.isEmpty())
        return refuse(name, u"没有文件名"_s);
    const int slash = relative.lastIndexOf(u'/');
    // A slash at position 0 or none at all means a top-level file, which needs no folder.
    if (slash > 0 && !makeFolder(relative.left(slash), name))
        return false;
    const QString path = m_root + u'/' + relative;
    const QFileInfo existing(path);
    // A later entry of the same name replaces an earlier one, but never through a link.
    if (existing.isSymLink() && !QFile::remove(path))
        return fail(u"无法写入文件：%1"_s.arg(path));
    // A real folder of the same name is a conflict, not something to replace.
    if (existing.isDir() && !existing.isSymLink())
        return fail(u"压缩包中的条目“%1”与同名文件夹冲突。"_s.arg(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(u"无法写入文件：%1（%2）"_s.arg(path, file.errorString()));
    QByteArray buffer(BufferSize, Qt::Uninitialized);
    for (;;) {
        // Reads in 64 KiB chunks until the count is 0; a negative count is a libarchive error.
        const la_ssize_t read = archive_read_data(a, buffer.data(), size_t(buffer.size()));
        if (read == 0)
            break;
        if (read < 0)
            return fail(u"压缩包已损坏，无法解压“%1”：%2"_s.arg(name, archiveMessage(a)));
        if (!spend(read))
            return false;
        if (file.write(buffer.constData(), read) != read)
            return fail(u"无法写入文件：%1（%2）"_s.arg(path, file.errorString()));
    }
    if (!file.flush())
        return fail(u"无法写入文件：%1（%2）"_s.arg(path, file.errorString()));
    // The time is set after the flush, so no buffered data is written afterwards.
    if (archive_entry_mtime_is_set(entry))
        file.setFileTime(QDateTime::fromSecsSinceEpoch(archive_entry_mtime(entry)),
                         QFileDevice::FileModificationTime);
    return true;
}

bool Unpacking::clearTarget(const QString &relative, const QString &name, QString &path)
{
    const int slash = relative.lastIndexOf(u'/');
    if (slash > 0 && !makeFolder(relative.left(slash), name))
        return false;
    path = m_root + u'/' + relative;
    const QFileInfo existing(path);
    if (existing.isDir() && !existing.isSymLink())
        return fail(u"压缩包中的条目“%1”与同名文件夹冲突。"_s.arg(name));
    // isSymLink is tested besides exists because a dangling link reports as not existing but still
    // occupies the name.
    if ((existing.exists() || existing.isSymLink()) && !QFile::remove(path))
        return fail(u"无法写入文件：%1"_s.arg(path));
    return true;
}

bool Unpacking::copyHardLink(const QString &relative, const QString &targetName, const QString &name)
{
    QString targetRelative;
    QString why;
    // The target name goes through the same checks as an entry name; an empty result would name
    // the staging root itself.
    if (!ArchiveExtractor::relativePath(targetName, &targetRelative, &why) || targetRelative.isEmpty())
        return refuse(name, u"链接到文件夹之外"_s);
    const QFileInfo source(m_root + u'/' + targetRelative);
    // The target must be a regular file already extracted and must resolve inside the root, so a
    // hard link cannot copy a file from anywhere else.
    if (!source.isFile() || !isInside(source.canonicalFilePath(), m_canonicalRoot))
        return fail(u"压缩包中的链接“%1”指向的文件“%2”不在压缩包中。"_s.arg(name, targetName));
    QString path;
    if (!clearTarget(relative, name, path))
        return false;
    // The copy is a real file, so its size is charged against the budget just like written data.
    if (!spend(source.size()))
        return false;
    if (!QFile::copy(source.filePath(), path))
        return fail(u"无法写入文件：%1"_s.arg(path));
    return true;
}

bool Unpacking::makeSymLink(const QString &relative, const QString &target, const QString &name)
{
    if (relative.isEmpty())
        return refuse(name, u"没有文件名"_s);
    if (target.isEmpty() || isAbsoluteName(target))
        return refuse(name, u"链接到文件夹之外"_s);
    // Resolve the target by name from the link's folder; the folders a link names may themselves
    // be links, which checkLinks() catches once everything is on disk.
    QStringList resolved = relative.split(u'/');
    resolved.removeLast();
    // Walks the target part by part from the link's own folder. For a link "a/l" pointing to
    // "../../x", the first ".." empties the list and the second is refused.
    for (const QString &part : QString(target).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"."_s)
            continue;
        if (part == u".."_s) {
            if (resolved.isEmpty())
                return refuse(name, u"链接到文件夹之外"_s);
            resolved.removeLast();
        } else {
            resolved << part;
        }
    }
    QString path;
    if (!clearTarget(relative, name, path))
        return false;
    // The link keeps the target exactly as given, so it resolves from the link's own folder.
    if (!QFile::link(target, path))
        return fail(u"无法创建链接：%1"_s.arg(path));
    m_links << relative;
    return true;
}

bool Unpacking::checkLinks(ArchiveExtractor::Result &result)
{
    for (const QString &relative : std::as_const(m_links)) {
        const QString path = m_root + u'/' + relative;
        // canonicalFilePath follows every link in the chain and is empty when the chain ends at
        // nothing.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        if (resolved.isEmpty()) {
            // A link to nothing is harmless but useless; it is left out.
            QFile::remove(path);
            // Such a link also stays in entries, since run listed it when it was made.
            result.skipped << relative;
            continue;
        }
        // A single link that leads out makes the whole extraction fail, and extract then removes
        // the staging folder.
        if (!isInside(resolved, m_canonicalRoot))
            return refuse(relative, u"链接到文件夹之外"_s);
    }
    return true;
}

bool Unpacking::run(const QString &archivePath, ArchiveExtractor::Result &result)
{
    ArchivePtr a(archive_read_new());
    archive_read_support_filter_all(a.get());
    archive_read_support_format_all(a.get());
#ifdef Q_OS_WIN
    const int opened = archive_read_open_filename_w(
        a.get(), reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(archivePath).utf16()), 10240);
#else
    // 10240 is the block size handed to libarchive for reads.
    const int opened = archive_read_open_filename(a.get(), QFile::encodeName(archivePath).constData(), 10240);
#endif
    if (opened != ARCHIVE_OK)
        return fail(u"无法打开压缩包：%1（%2）"_s.arg(archivePath, archiveMessage(a.get())));
    for (;;) {
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        // ARCHIVE_WARN still passes; only worse statuses end the run.
        if (status < ARCHIVE_WARN)
            return fail(u"压缩包已损坏：%1（%2）"_s.arg(archivePath, archiveMessage(a.get())));
        // This is tested before each entry is handled and counts skipped entries too, so at most
        // maxEntries entries are looked at.
        if (result.entries.size() + result.skipped.size() >= m_maxEntries)
            return fail(u"压缩包中的条目超过 %1 个，已停止解压。"_s.arg(m_maxEntries));
        const QString name = entryName(entry);
        if (name.isEmpty())
            return fail(u"压缩包中有无法识别的文件名：%1（%2）"_s.arg(archivePath, archiveMessage(a.get())));
        QString relative;
        QString why;
        if (!ArchiveExtractor::relativePath(name, &relative, &why))
            return refuse(name, why);
        bool ok = true;
        const char *hardLink = archive_entry_hardlink_utf8(entry);
        switch (archive_entry_filetype(entry)) {
        case AE_IFDIR:
            ok = makeFolder(relative, name);
            break;
        case AE_IFLNK:
            ok = makeSymLink(relative, linkTarget(archive_entry_symlink_utf8(entry)), name);
            break;
        case AE_IFREG:
        case 0: // a hard link entry may carry no type
            // A hard link is copied from its already extracted target rather than linked.
            ok = hardLink ? copyHardLink(relative, linkTarget(hardLink), name)
                          : writeFile(a.get(), entry, relative, name);
            break;
        default:
            // Any other type, such as a device or a pipe, is listed as skipped and nothing is
            // written for it.
            result.skipped << name;
            continue;
        }
        if (!ok)
            return false;
        result.entries << name;
    }
    return checkLinks(result);
}

} // namespace

bool ArchiveExtractor::relativePath(const QString &name, QString *path, QString *why)
{
    auto refuse = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    // Absolute names and any ".." are refused outright rather than resolved. "." and empty parts
    // are dropped, so "./a\b//c" becomes "a/b/c", and "." alone becomes an empty path.
    if (isAbsoluteName(name))
        return refuse(u"是绝对路径，会写到文件夹之外"_s);
    QStringList parts;
    for (const QString &part : QString(name).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"."_s)
            continue;
        if (part == u".."_s)
            return refuse(u"含有“..”，会写到文件夹之外"_s);
        parts << part;
    }
    if (path)
        *path = parts.join(u'/');
    return true;
}

bool ArchiveExtractor::moveInto(const QString &staging, const QString &target, QStringList *kept,
                                QString *error, const QStringList &only, QStringList *leftOut)
{
    const QDir from(staging);
    const QDir to(target);
    QStringList moved;
    // Hidden and system entries are included, so nothing staged is left out of the move.
    const QStringList names =
        from.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        // With a non-empty only list, every other name is reported through leftOut and stays in
        // staging.
        if (!only.isEmpty() && !only.contains(name)) {
            if (leftOut)
                *leftOut << name;
            continue;
        }
        const QFileInfo there(to.filePath(name));
        // A name that already exists in the target is never overwritten. It is reported through
        // kept and stays in staging, which extract then deletes.
        if (there.exists() || there.isSymLink()) {
            if (kept)
                *kept << name;
            continue;
        }
        if (!QDir().rename(from.filePath(name), to.filePath(name))) {
            // When a rename fails, the names already moved are renamed back into staging before
            // the error is reported.
            for (const QString &back : std::as_const(moved))
                QDir().rename(to.filePath(back), from.filePath(back));
            if (error)
                *error = u"无法移动到目标文件夹：%1"_s.arg(to.filePath(name));
            return false;
        }
        moved << name;
    }
    return true;
}

bool ArchiveExtractor::createFolder(const QString &folder, QString *topmost)
{
    topmost->clear();
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // Walks up to the highest missing ancestor: for /x/y/z with only /x present, topmost ends as
    // /x/y. It stays empty when the folder already exists.
    while (!QFileInfo::exists(path)) {
        *topmost = path;
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

void ArchiveExtractor::removeCreatedFolders(const QString &folder, const QString &topmost)
{
    if (topmost.isEmpty())
        return;
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // Removes folders from the target upward, stopping at the first one that cannot be removed,
    // for example because it is not empty, or after topmost itself.
    while (path.startsWith(topmost) && QDir().rmdir(path) && path != topmost)
        path = QFileInfo(path).absolutePath();
}

ArchiveExtractor::Result ArchiveExtractor::extract(const QString &archive, const QString &targetDir)
{
    return extract(archive, targetDir, Limits());
}

ArchiveExtractor::Result ArchiveExtractor::extract(const QString &archive, const QString &targetDir,
                                                   const Limits &limits)
{
    useUtf8Names();
    Result result;
    if (!QFileInfo(archive).isFile()) {
        result.error = u"压缩包不存在：%1"_s.arg(archive);
        return result;
    }
    QString created;
    if (!createFolder(targetDir, &created)) {
        result.error = u"无法创建文件夹：%1"_s.arg(targetDir);
        return result;
    }
    bool ok = false;
    {
        // The staging folder sits inside the target, so each move in moveInto is a rename within
        // the same folder tree.
        QTemporaryDir staging(QDir(targetDir).filePath(u".tessel-unpack-XXXXXX"_s));
        if (!staging.isValid()) {
            result.error = u"无法在目标文件夹中写入：%1（%2）"_s.arg(targetDir, staging.errorString());
        } else {
            // Limits derives the byte budget from the archive's size on disk.
            Unpacking unpacking(staging.path(), limits.budget(QFileInfo(archive).size()), limits.maxEntries);
            ok = unpacking.run(archive, result);
            if (!ok)
                result.error = unpacking.error();
            else
                ok = moveInto(staging.path(), targetDir, &result.skipped, &result.error);
        }
        // Leaving the scope removes the staging folder with whatever a failure left in it.
    }
    if (!ok) {
        // On failure the entries are cleared, but skipped keeps what was gathered.
        result.entries.clear();
        removeCreatedFolders(targetDir, created);
    }
    result.ok = ok;
    return result;
}

} // namespace tessel
