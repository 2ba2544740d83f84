/*
 * Walks the library on disk with QDir: folders below the root are read recursively in name order,
 * with links skipped. Search visits each subfolder's own documents before descending into it, and
 * never looks at the root's own files. fromSettings() confines the root to the program folder.
 * unpackArchive() hands the archive to ArchiveUnpacker, asks only for the root's own top-level
 * name, and then checks that the root folder really appeared.
 */
#include "core/services/TechLibrary.h"

#include "core/services/ArchiveUnpacker.h"
#include "core/shell/FilePacker.h"
#include "core/shell/TSysSettingConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

const QString Extension = u"tech"_s;

QFileInfoList subfolders(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
}

QList<TechLibrary::Folder> folderTree(const QString &folder)
{
    QList<TechLibrary::Folder> list;
    for (const QFileInfo &info : subfolders(folder))
        list << TechLibrary::Folder{info.fileName(), info.filePath(), folderTree(info.filePath())};
    return list;
}

void searchBelow(const QString &folder, const QString &keyword, QStringList &found)
{
    for (const QFileInfo &info : subfolders(folder)) {
        // Matches the file name only and is case-sensitive, so keyword "Pump" does not find
        // pump-a.tech.
        for (const QString &document : TechLibrary::documents(info.filePath()))
            if (QFileInfo(document).fileName().contains(keyword, Qt::CaseSensitive))
                found << document;
        searchBelow(info.filePath(), keyword, found);
    }
}

} // namespace

TechLibrary::TechLibrary(const QString &root) : m_root(root) {}

TechLibrary TechLibrary::fromSettings(const TSysSettingConfig &settings)
{
    const QString folder = settings.techTestsDir().trimmed();
    // The library and the archive unpacked into it stay inside the program folder.
    const QStringList parts = QString(folder).replace(u'\\', u'/').split(u'/');
    // Rejected: empty, absolute, anything with a colon (a drive letter such as C:lib), and any
    // ".." segment once backslashes become slashes. So "docs\..\..\x" gives an empty root, while
    // "docs/tech" becomes <programDir>/docs/tech.
    if (folder.isEmpty() || QDir::isAbsolutePath(folder) || folder.contains(u':') || parts.contains(u".."_s))
        return TechLibrary(QString());
    return TechLibrary(QDir::cleanPath(QDir(settings.programDir()).filePath(folder)));
}

QString TechLibrary::archivePath() const
{
    // A root of /opt/app/lib gives /opt/app/lib.rar.
    return m_root.isEmpty() ? QString() : m_root + u".rar"_s;
}

bool TechLibrary::exists() const
{
    return !m_root.isEmpty() && QFileInfo(m_root).isDir();
}

bool TechLibrary::needsUnpacking() const
{
    // Anything at the root path, even a plain file, counts as present and stops unpacking.
    return !m_root.isEmpty() && !QFileInfo::exists(m_root) && QFileInfo(archivePath()).isFile();
}

bool TechLibrary::unpackArchive(const QString &cliProgram, QString *error, int timeoutMs,
                                const std::function<bool()> &cancelled) const
{
    if (m_root.isEmpty()) {
        if (error)
            *error = u"未设置技术交底文件夹。"_s;
        return false;
    }
    // Only the library folder is taken: anything else the archive holds would land beside the
    // program (a plugin folder, a settings file) where the program might load it.
    const QFileInfo root(m_root);
    const ArchiveUnpacker::Result result = ArchiveUnpacker::unpack(
        cliProgram, archivePath(), root.absolutePath(), timeoutMs, cancelled, {root.fileName()});
    if (!result.ok) {
        if (error)
            *error = u"技术交底压缩包无法解压：%1"_s.arg(result.error);
        return false;
    }
    // Unpacking can succeed without producing the root when the archive has no top-level entry of
    // that name; this check turns that into an error.
    if (!exists()) {
        if (error)
            *error = u"技术交底压缩包中没有文件夹“%1”：%2"_s.arg(QFileInfo(m_root).fileName(), archivePath());
        return false;
    }
    return true;
}

QList<TechLibrary::Folder> TechLibrary::folders() const
{
    return exists() ? folderTree(m_root) : QList<Folder>();
}

QStringList TechLibrary::documents(const QString &folder)
{
    QStringList list;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        if (isDocument(info.fileName()))
            list << info.filePath();
    return list;
}

QStringList TechLibrary::search(const QString &keyword) const
{
    QStringList found;
    const QString trimmed = keyword.trimmed();
    if (!trimmed.isEmpty() && exists())
        searchBelow(m_root, trimmed, found);
    return found;
}

bool TechLibrary::isDocument(const QString &fileName)
{
    // suffix() is the part after the last dot, so "a.b.TECH" counts and "a.tech.bak" does not.
    return QFileInfo(fileName).suffix().compare(Extension, Qt::CaseInsensitive) == 0;
}

QString TechLibrary::viewingCopyPath(const QString &document, const QString &tempDir)
{
    return QDir(tempDir).filePath(QFileInfo(document).completeBaseName() + u".doc"_s);
}

bool TechLibrary::decode(const QString &document, const QString &target, QString *error)
{
    // The old copy is removed first, so a file left by an earlier document of the same name does
    // not survive into this decode.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        if (error)
            *error = u"无法删除临时文件：%1"_s.arg(target);
        return false;
    }
    QString why;
    if (!FilePacker::unpack(document, target, &why)) {
        if (error)
            *error = u"技术交底文档无法解压，文件可能已损坏。\n%1"_s.arg(why);
        return false;
    }
    return true;
}

} // namespace tessel
