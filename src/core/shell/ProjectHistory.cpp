/*
 * Keeps a recent-projects list in memory and mirrors its head into the HistoryProject section
 * through IniFile. Each call opens the file anew, and the entry limit is re-read from
 * HistoryProjectCount each time record() runs.
 */
#include "core/shell/ProjectHistory.h"

#include "core/shell/IniFile.h"

#include <algorithm>

namespace tessel {

namespace {
const QString Section = QStringLiteral("HistoryProject");
}

ProjectHistory::ProjectHistory(const QString &settingIniPath) : m_iniPath(settingIniPath) {}

bool ProjectHistory::load()
{
    IniFile ini(m_iniPath);
    if (!ini.exists())
        return false;
    m_entries = ini.entries(Section);
    return true;
}

int ProjectHistory::maximumCount() const
{
    return IniFile(m_iniPath).readInt(QStringLiteral("HistoryProjectCount"), QStringLiteral("Count"), 0);
}

bool ProjectHistory::record(const QString &path)
{
    IniFile ini(m_iniPath);
    if (!ini.exists())
        return false;
    // A known path keeps its place, so the order reflects when a path was first recorded.
    if (!m_entries.contains(path))
        m_entries.insert(0, path);
    // For example, entries [c, a, b] with Count 2 write only His0=c and His1=a. With Count
    // missing, nothing is written and the call still returns true.
    const int count = std::min(int(m_entries.size()), maximumCount());
    for (int n = 0; n < count; ++n) {
        if (!ini.writeString(Section, QStringLiteral("His") + QString::number(n), m_entries.at(n))) {
            m_error = ini.errorString();
            return false;
        }
    }
    return true;
}

void ProjectHistory::remove(const QString &path)
{
    m_entries.removeAll(path);
}

} // namespace tessel
