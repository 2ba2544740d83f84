#pragma once

#include "core/shell/FileLock.h"
#include "core/store/DbConnection.h"
#include "core/store/TProjectInfo.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

namespace tessel {

class Prompter;

/**
 * The life of one open project file. The file itself is never edited: open() copies it to a
 * working copy in the program temp directory, checks, purges and upgrades the copy and connects
 * to it; every change goes to the copy; save() writes a compacted copy back over the file
 * atomically; close() discards the copy. Messages for the user go through the Prompter.
 *
 * Killed runs leave files behind: open() and every save sweep them (StrayFileSweeper), and a
 * recoverable session (the program's windows) keeps a WorkingCopyRecord beside its working copy
 * so that WorkingCopyRecovery can give the copy back after a crash.
 */
class ProjectSession : public QObject
{
    Q_OBJECT
public:
    enum class OpenStatus { NotOpened, Opened, InUse, BadFormat, SoftwareTooOld, FileTooNew, UpgradeFailed };
    enum class CloseDecision { Close, KeepOpen };
    // Saving compacts the file when more than this share of its pages is free.
    static constexpr double CompactFreeShare = 0.2;

    explicit ProjectSession(const QString &tempDir, QObject *parent = nullptr);
    ~ProjectSession() override;

    // Open steps: working copy, in-use check, copy, connect, purge of deleted tables, root
    // naming, software-version check, upgrade, template record. Reports failures through the
    // prompter with the system's messages; on failure nothing is left open.
    OpenStatus open(const QString &path, Prompter &prompter);
    bool isOpen() const { return m_db.isOpen(); }

    QString projectPath() const { return m_projectPath; }
    QString workingCopyPath() const { return m_workingCopyPath; }
    // The program temp directory the session keeps its scratch files in.
    QString tempDir() const { return m_tempDir; }
    DbConnection &connection() { return m_db; }
    const DbConnection &connection() const { return m_db; }
    TProjectInfo &projectInfo() { return m_info; }
    const TProjectInfo &projectInfo() const { return m_info; }
    int templateType() const { return m_info.templet.type; }
    QString templateTypeName() const { return m_templateTypeName; }
    int evaluationMethod() const { return m_evaluationMethod; }
    // 0 "默认表格", 1 "用户表格".
    int treePage() const { return m_treePage; }
    // The schema version the file had before open() upgraded the working copy.
    int upgradedFrom() const { return m_upgradedFrom; }
    void setTreePage(int page) { m_treePage = page; }

    bool isModified() const { return m_info.modified; }
    void setModified(bool modified);

    // Re-reads type, type name and evaluation method from zl_TemplateInfo.
    void readTemplateInfo();
    // Writes the save date and the tree page into zl_config (marks the project modified).
    bool stamp();
    // Stamp, then write the project file. On failure "保存文件失败" is reported, the file on disk
    // stays as it was and the project stays modified.
    bool save(Prompter &prompter);
    // Asks for a name ("工程另存为"), confirms overwriting, then writes there and continues
    // under the new name. The modified flag keeps its value.
    bool saveAs(Prompter &prompter);
    // Writes the working copy to `target` without stamping or touching the modified flag.
    bool backupSave(const QString &target, Prompter &prompter);
    // The close question. `writeBack` stores the document shown on screen into the database and
    // says whether it could (having told the user why not); a Yes then keeps the window open
    // rather than save without it.
    CloseDecision closeQuery(Prompter &prompter, const std::function<bool()> &writeBack = {});
    // Disconnects and deletes the working copy.
    void close();

    // The working copy as a compacted database at `target`, replacing it atomically. Refused (with
    // the OpenProjects refusal) when another window has `target` open.
    bool writeCopyTo(const QString &target, QString *error = nullptr);
    // False when the project file is open in another window as well: saving over it is refused.
    bool holdsProjectFile() const { return m_projectLock.isAcquired(); }

    static QString workingCopyPathFor(const QString &tempDir, const QString &projectPath,
                                      const QDateTime &now);
    // The clock that tags working copy names (tests pin it to make two opens collide).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Keep a recovery record while open (the program's windows; the command line does not).
    void setRecoverable(bool recoverable) { m_recoverable = recoverable; }
    // The next open() starts from this working copy of a dead run (see WorkingCopyRecovery)
    // instead of the project file, and the project opens modified.
    void recoverFrom(const QString &workingCopy) { m_recoverFrom = workingCopy; }

signals:
    void modifiedChanged(bool modified);
    void projectPathChanged(const QString &path);

private:
    void purgeDeletedTables();
    void nameRoot();
    bool readSoftwareVersion(int *softwareVersion);
    OpenStatus fail(OpenStatus status);
    bool reportWriteFailure(const QString &target, Prompter &prompter);
    void writeRecord();

    QString m_tempDir;
    QString m_projectPath;
    QString m_workingCopyPath;
    DbConnection m_db;
    FileLock m_lock;
    // Held on the project file while it is open, so no other writer replaces it.
    FileLock m_projectLock;
    TProjectInfo m_info;
    QString m_templateTypeName;
    int m_evaluationMethod = 0;
    int m_treePage = 0;
    int m_upgradedFrom = ProjectSchema::FileVersion;
    bool m_recoverable = false;
    bool m_recording = false; // open and recoverable: the record follows every change
    QString m_recoverFrom;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};

} // namespace tessel
