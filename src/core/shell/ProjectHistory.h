#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The list of recently used projects kept in Setting.ini: section HistoryProject, keys "His0",
 * "His1", ... most recent first, at most HistoryProjectCount/Count of them written. load() reads
 * the entries in file order; record() inserts a path at the top when it is new (a known path
 * keeps its place) and writes the first Count entries. Nothing is read or written when
 * Setting.ini does not exist. The list in memory may be longer than what is written.
 */
class ProjectHistory
{
public:
    explicit ProjectHistory(const QString &settingIniPath);

    // Replaces the list by the file's entries; false when Setting.ini does not exist.
    bool load();
    // The maximum number of entries written (0 when missing).
    int maximumCount() const;
    const QStringList &entries() const { return m_entries; }
    // Inserts and writes; returns false when Setting.ini does not exist (nothing changes).
    bool record(const QString &path);
    // Forgets an entry in memory (a file that no longer exists).
    void remove(const QString &path);
    const QString &errorString() const { return m_error; }

private:
    QString m_iniPath;
    QStringList m_entries;
    QString m_error;
};

} // namespace tessel
