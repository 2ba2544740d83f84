#pragma once

#include <QList>
#include <QString>

namespace tessel {

class ProjectSession;
class Prompter;

/**
 * One tick of the project backup timer: every open project's working copy is written to
 * backupFolder/<project file name>. The round carries an armed flag, clear at first: a tick
 * that finds it clear arms it and skips that project, so the first project is not backed up
 * right after start-up. Backups never stamp the project nor touch its modified flag.
 */
class BackupRound
{
public:
    // The names of the files written; an empty list of sessions does nothing.
    QStringList tick(const QList<ProjectSession *> &sessions, const QString &backupFolder,
                     Prompter &prompter);
    bool isArmed() const { return m_armed; }

private:
    bool m_armed = false;
};

} // namespace tessel
