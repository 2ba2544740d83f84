/*
 * Runs one backup pass over the open sessions, writing each one into backupFolder under its
 * project file name. The flag m_armed persists across ticks and is consumed by the very first
 * session the object ever sees. Only paths whose backupSave() succeeded are returned.
 */
#include "core/store/BackupRound.h"

#include "core/shell/ShellUtils.h"
#include "core/store/ProjectSession.h"

#include <QDir>
#include <QFileInfo>

namespace tessel {

QStringList BackupRound::tick(const QList<ProjectSession *> &sessions, const QString &backupFolder,
                              Prompter &prompter)
{
    QStringList written;
    if (sessions.isEmpty())
        return written;
    ShellUtils::ensureFolder(backupFolder);
    for (ProjectSession *session : sessions) {
        const QString target = QDir(backupFolder).filePath(QFileInfo(session->projectPath()).fileName());
        // Only the first session of the first tick with any sessions is skipped; every later
        // session, including the rest of that tick, is backed up.
        if (!m_armed) {
            m_armed = true;
            continue;
        }
        if (session->backupSave(target, prompter))
            written << target;
    }
    return written;
}

} // namespace tessel
