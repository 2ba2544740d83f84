#pragma once

#include <QString>

namespace tessel {

/**
 * Builds the technical briefing library of the program directory from content/techdocs:
 * every <topic>/<name>.md becomes a Word document (through a flat OpenDocument text that
 * LibreOffice converts in one headless run) packed as <library>/<topic>/<name>.tech, where
 * <library> is the folder syssetting.xml names in `techtests`. The library folder is rebuilt
 * whole and swapped in at the end, so a failed build leaves the previous one. Needs LibreOffice
 * (scripts/setup-deps installs it); without it the build stops and says so.
 */
class TechDocsBuilder
{
public:
    TechDocsBuilder(const QString &contentDir, const QString &programDir, const QString &workDir);

    bool build(QString *error);

private:
    QString m_contentDir;
    QString m_programDir;
    QString m_workDir;
};

} // namespace tessel
