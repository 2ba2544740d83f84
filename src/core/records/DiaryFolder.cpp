/*
 * Maps diary entry display names to ".cll" files in one folder under the program directory and
 * carries out the file operations on them: listing, naming new entries, checking names, renaming
 * and deleting. Every path is built by entryPath, which appends the extension to the display name.
 * displayName strips the extension again, ignoring case. ensure() is the only method here that
 * creates the folder.
 */
#include "core/records/DiaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tessel {

DiaryFolder::DiaryFolder(const QString &programDir) : m_path(QDir(programDir).filePath(FolderName)) {}

bool DiaryFolder::ensure() const
{
    return QDir().mkpath(m_path);
}

QStringList DiaryFolder::entries() const
{
    QStringList names;
    // A file named only ".cll" is skipped by the size test. The match ignores case, so "a.CLL" is
    // listed as "a".
    for (const QString &file : QDir(m_path).entryList(QDir::Files))
        if (file.endsWith(Extension, Qt::CaseInsensitive) && file.size() > Extension.size())
            names << displayName(file);
    // Sorting the display names puts "... 施工日志 (2)" before "... 施工日志", newest first.
    std::sort(names.begin(), names.end(), std::greater<QString>());
    return names;
}

QString DiaryFolder::displayName(const QString &fileName)
{
    return fileName.endsWith(Extension, Qt::CaseInsensitive) ? fileName.chopped(Extension.size()) : fileName;
}

QString DiaryFolder::entryPath(const QString &displayName) const
{
    return QDir(m_path).filePath(displayName + Extension);
}

bool DiaryFolder::contains(const QString &displayName) const
{
    return QFileInfo(entryPath(displayName)).isFile();
}

QString DiaryFolder::nameProblem(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("请输入施工日志名称");
    // ".." is refused anywhere in the name, so "a..b" is refused as well as "..".
    bool bad = trimmed.contains(QStringLiteral("..")) || trimmed.endsWith(u'.');
    for (const QChar c : trimmed)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("\\/:*?\"<>|").contains(c))
            bad = true;
    if (bad)
        return QStringLiteral(
            "施工日志名称不能含有 \\ / : * ? \" < > |、“..”或控制字符，也不能以“.”结尾，请重新输入名称");
    return {};
}

QString DiaryFolder::newEntryName(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyyMMddHHmm")) + QStringLiteral(" 施工日志");
}

QString DiaryFolder::freeNewEntryName(const QDateTime &time) const
{
    const QString base = newEntryName(time);
    QString name = base;
    // Numbering starts at 2. If "202503141530 施工日志" is taken, the loop tries " (2)", then " (3)",
    // and so on until no file or folder of that name exists.
    for (int n = 2; QFileInfo::exists(entryPath(name)); ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    return name;
}

DiaryFolder::RenameResult DiaryFolder::rename(const QString &from, const QString &to, QString *message) const
{
    const QString target = to.trimmed();
    // The comparison uses the trimmed name. Renaming "a" to " a " returns Unchanged and leaves
    // message untouched.
    if (target.isEmpty() || target == from)
        return RenameResult::Unchanged;
    if (const QString problem = nameProblem(target); !problem.isEmpty()) {
        if (message)
            *message = problem;
        return RenameResult::Invalid;
    }
    // The target is checked before the file operation, so an existing entry is reported as
    // Conflict with its own message instead of a generic Failed.
    if (QFileInfo::exists(entryPath(target))) {
        if (message)
            *message = ConflictMessage;
        return RenameResult::Conflict;
    }
    QFile file(entryPath(from));
    if (!file.rename(entryPath(target))) {
        if (message)
            *message = QStringLiteral("不能重命名“%1”：%2").arg(from, file.errorString());
        return RenameResult::Failed;
    }
    return RenameResult::Renamed;
}

bool DiaryFolder::remove(const QString &displayName, QString *error) const
{
    QFile file(entryPath(displayName));
    // A missing entry counts as removed, so deleting the same entry twice still returns true.
    if (!file.exists())
        return true;
    if (!file.remove()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tessel
