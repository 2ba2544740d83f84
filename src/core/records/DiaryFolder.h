#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The construction diary's folder ("施工日志" in the program directory): one workbook file per
 * entry. An entry's display name is its file name without ".cll"; new entries are named by
 * their save time ("202503141530 施工日志"), with " (2)", " (3)" ... when that name is taken, so
 * a second entry saved within the same minute is kept too. Names that cannot be file names
 * (separators, "..", control characters and the characters Windows refuses) are refused.
 */
class DiaryFolder
{
public:
    static inline const QString FolderName = QStringLiteral("施工日志");
    static inline const QString Extension = QStringLiteral(".cll");
    static inline const QString ConflictMessage = QStringLiteral("命名冲突，请重新输入名称");

    enum class RenameResult { Renamed, Unchanged, Conflict, Invalid, Failed };

    explicit DiaryFolder(const QString &programDir);

    const QString &path() const { return m_path; }
    bool ensure() const;

    // Display names of the entries, newest (highest name) first.
    QStringList entries() const;
    static QString displayName(const QString &fileName);
    QString entryPath(const QString &displayName) const;
    bool contains(const QString &displayName) const;

    // Why a name cannot name an entry, or an empty text when it can.
    static QString nameProblem(const QString &name);

    // "yyyyMMddhhmm 施工日志" of the time.
    static QString newEntryName(const QDateTime &time);
    // The first free display name for an entry saved at that time.
    QString freeNewEntryName(const QDateTime &time) const;

    // Renames an entry to the trimmed new name. `message` gets the text to show for Conflict,
    // Invalid and Failed.
    RenameResult rename(const QString &from, const QString &to, QString *message) const;
    // Deletes the entry's file; true when it is gone.
    bool remove(const QString &displayName, QString *error = nullptr) const;

private:
    QString m_path;
};

} // namespace tessel
