/*
 * Runs one open project through a disposable working copy in the temp folder. open copies the
 * file, or a recovered copy, to a time-tagged .tmp name, locks it, connects m_db to it, and then
 * purges, names the root, checks versions and upgrades there. The connection's modified signal
 * feeds setModified, which keeps a recovery record beside the copy while m_recording is set. save,
 * saveAs, backupSave and closeQuery all write through writeCopyTo, which stages a snapshot of the
 * live database beside the target and commits it over the target. close runs before every open and
 * on destruction; it drops the connection, deletes the copy, its journal and its record, and
 * releases both locks.
 */
#include "core/store/ProjectSession.h"

#include "core/store/NodeStore.h"
#include "core/store/OpenProjects.h"

#include "core/shell/Prompter.h"
#include "core/shell/SafeFile.h"
#include "core/shell/ShellUtils.h"
#include "core/store/PositionCode.h"
#include "core/store/ProjectFileName.h"
#include "core/store/ProjectSchema.h"
#include "core/store/StrayFileSweeper.h"
#include "core/store/TemplateTypes.h"
#include "core/store/WorkingCopyRecord.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace tessel {

// Every write the connection reports marks the project modified. setModified ignores repeats, so
// only the first change after a save emits the signal or rewrites the record.
ProjectSession::ProjectSession(const QString &tempDir, QObject *parent) : QObject(parent), m_tempDir(tempDir)
{
    connect(&m_db, &DbConnection::modified, this, [this] { setModified(true); });
}

ProjectSession::~ProjectSession()
{
    close();
}

// The project's file name gets the .tmp extension and is prefixed with the time tag of `now`. Two
// opens of the same file with the same tag therefore aim at the same path, which the in-use check
// in open guards.
QString ProjectSession::workingCopyPathFor(const QString &tempDir, const QString &projectPath,
                                           const QDateTime &now)
{
    const QString name =
        ProjectFileName::replaceExtension(QFileInfo(projectPath).fileName(), QStringLiteral(".tmp"));
    return ShellUtils::withTrailingSeparator(tempDir) + ShellUtils::timeTag(now) + name;
}

// Returns early on an unchanged value, so the record write and the signal happen only on a real
// transition. open relies on this and writes the record itself when the value would not change.
void ProjectSession::setModified(bool modified)
{
    if (m_info.modified == modified)
        return;
    m_info.modified = modified;
    writeRecord();
    emit modifiedChanged(modified);
}

// The existing record is read first, so that any fields other than projectPath and modified are
// written back as they were. Nothing is written until open has enabled recording for a recoverable
// session.
void ProjectSession::writeRecord()
{
    if (!m_recording)
        return;
    WorkingCopyRecord record;
    WorkingCopyRecord::read(m_workingCopyPath, &record);
    record.projectPath = m_projectPath;
    record.modified = m_info.modified;
    WorkingCopyRecord::write(m_workingCopyPath, record);
}

// Every failing branch of open goes through close, which releases the connection, the copy and its
// lock.
ProjectSession::OpenStatus ProjectSession::fail(OpenStatus status)
{
    close();
    return status;
}

ProjectSession::OpenStatus ProjectSession::open(const QString &path, Prompter &prompter)
{
    // The recovery source is taken and cleared at once, so it applies only to this one open, even
    // when the open fails.
    close();
    const QString source = std::exchange(m_recoverFrom, QString());
    m_projectPath = path;
    ShellUtils::ensureFolder(m_tempDir);
    // Files left by killed runs are swept both from the temp folder and from beside the project
    // before the new copy is made.
    StrayFileSweeper::sweepTempFolder(m_tempDir);
    StrayFileSweeper::sweepBeside(path);
    m_workingCopyPath = workingCopyPathFor(m_tempDir, path, m_clock());

    // A copy that is already in use belongs to a session holding the same tag. Its path is cleared
    // before fail so that close leaves that file alone.
    if (ShellUtils::fileInUse(m_workingCopyPath)) {
        prompter.warn(QStringLiteral("文件正在被使用"));
        m_workingCopyPath.clear();
        return fail(OpenStatus::InUse);
    }
    // A stale copy that is not in use is removed first, because QFile::copy does not overwrite an
    // existing file. The lock is taken before the copy is made.
    QFile::remove(m_workingCopyPath);
    if (!m_lock.acquire(m_workingCopyPath) || !QFile::copy(source.isEmpty() ? path : source, m_workingCopyPath)) {
        prompter.warn(QStringLiteral("文件格式不正确"));
        return fail(OpenStatus::BadFormat);
    }
    // The copy inherits the source's permissions, so owner write is added to let a read-only
    // project be edited through its copy.
    QFile::setPermissions(m_workingCopyPath, QFile::permissions(m_workingCopyPath) | QFileDevice::WriteOwner);
    m_info = TProjectInfo();

    // A database without the node table is no project, whatever engine made it.
    if (!m_db.open(m_workingCopyPath) || !NodeStore::isProjectDatabase(m_db)) {
        prompter.warn(QStringLiteral("文件格式不正确"));
        return fail(OpenStatus::BadFormat);
    }
    purgeDeletedTables();
    nameRoot();

    // Stays 1 when zl_config has no row. readSoftwareVersion also loads the tree page from the
    // same row.
    int softwareVersion = 1;
    readSoftwareVersion(&softwareVersion);
    if (softwareVersion > ProjectSchema::SoftwareVersion) {
        prompter.warn(QStringLiteral("软件版本过低不能打开工程"));
        return fail(OpenStatus::SoftwareTooOld);
    }
    const ProjectSchema::UpgradeResult upgrade = ProjectSchema::upgrade(m_db);
    m_upgradedFrom = upgrade.fromVersion;
    if (upgrade.status == ProjectSchema::UpgradeResult::Status::NewerThanProgram) {
        prompter.inform(QStringLiteral("低版本不能打开高版本。"));
        return fail(OpenStatus::FileTooNew);
    }
    if (upgrade.status == ProjectSchema::UpgradeResult::Status::Failed) {
        prompter.error(upgrade.error);
        return fail(OpenStatus::UpgradeFailed);
    }
    readTemplateInfo();
    // Purge, root naming and upgrade live only in the working copy: an untouched project needs
    // no save question. A recovered copy holds what was never saved.
    m_recording = m_recoverable;
    const bool recovered = !source.isEmpty();
    // Example: for a recovered copy, modified starts false and recovered is true, so
    // setModified(true) writes the record. For a plain open both are false, so setModified(false)
    // does nothing and the record is written here instead.
    if (m_info.modified == recovered)
        writeRecord(); // setModified() writes it only on a change
    setModified(recovered);
    // A failed project lock alone does not warn; the warning appears only when OpenProjects finds
    // the file open elsewhere. Either way the open succeeds.
    if (!m_projectLock.acquire(path) && OpenProjects::isOpenElsewhere(path))
        prompter.warn(QStringLiteral(
            "此工程已在另一个窗口中打开。本窗口中的修改不能保存到这个文件，只能另存为其他文件。"));
    return OpenStatus::Opened;
}

void ProjectSession::purgeDeletedTables()
{
    // Hidden tables go for good on every open; hidden directories and templates stay hidden.
    QList<QPair<QString, QString>> owned = {
        {QStringLiteral("zl_CellInfo"), QStringLiteral("clif_ManagerInfoID")},
        {QStringLiteral("zl_AutoCADInfo"), QStringLiteral("acif_ManagerInfoID")},
        {QStringLiteral("zl_PdResult"), QStringLiteral("pdre_ManagerInfoID")},
        {QStringLiteral("zl_PdInfoSet"), QStringLiteral("pise_ManagerInfoID")},
    };
    // The record of generated values exists only once a generation run made it.
    if (m_db.hasTable(QStringLiteral("zl_GeneratedCell")))
        owned.append({QStringLiteral("zl_GeneratedCell"), QStringLiteral("gece_ManagerInfoID")});
    // The purge is committed only when it reports success. Otherwise the transaction is left
    // uncommitted and the copy keeps the hidden tables.
    DbTransaction transaction(m_db);
    if (NodeStore(m_db).purgeHiddenTables(owned))
        transaction.commit();
}

// Renames only when there is exactly one root. completeBaseName drops only the last extension, so
// "a.b.prj" gives "a.b".
void ProjectSession::nameRoot()
{
    NodeStore store(m_db);
    if (store.rootCount() == 1)
        store.nameTopLevel(QFileInfo(m_projectPath).completeBaseName());
}

// Returns false when there is no row, leaving the caller's default and m_treePage untouched. Any
// conf_IOrder other than 1, for example null or 2, maps to page 0.
bool ProjectSession::readSoftwareVersion(int *softwareVersion)
{
    QSqlQuery query;
    if (!m_db.select(query, QStringLiteral("select conf_SoftVer, conf_IOrder from zl_config")) ||
        !query.next())
        return false;
    bool ok = false;
    const int version = query.value(0).toInt(&ok);
    *softwareVersion = ok ? version : 1;
    m_treePage = query.value(1).toInt() == 1 ? 1 : 0;
    return true;
}

// Uses only the first row. With no row, the template fields keep their current values; open has
// reset m_info beforehand, but not the type name or the evaluation method. The version text is
// trimmed before parsing, so " 3 " gives 3, and text that does not parse gives 1. The node id is
// upper-cased.
void ProjectSession::readTemplateInfo()
{
    QSqlQuery query;
    if (!m_db.select(
            query,
            QStringLiteral(
                "select tlin_NodeID, tlin_TemplateVer, tlin_Type, tlin_PdMethod from zl_TemplateInfo")) ||
        !query.next())
        return;
    m_info.templet.nodeId = query.value(0).toString().toUpper();
    bool ok = false;
    const int version = query.value(1).toString().trimmed().toInt(&ok);
    m_info.templet.version = ok ? version : 1;
    m_info.templet.type = query.value(2).toInt();
    m_templateTypeName = TemplateTypes::name(m_info.templet.type);
    m_evaluationMethod = query.value(3).toInt();
}

// The update has no where clause, so every zl_config row receives the ISO date and the tree page.
bool ProjectSession::stamp()
{
    return m_db.execute(QStringLiteral("update zl_config set conf_EditDate = ?, conf_IOrder = ?"),
                        {QDate::currentDate().toString(Qt::ISODate), m_treePage});
}

bool ProjectSession::writeCopyTo(const QString &target, QString *error)
{
    if (OpenProjects::isOpenElsewhere(target, &m_projectLock)) {
        if (error)
            *error = OpenProjects::refusal(target);
        return false;
    }
    // Writing goes to a staging path beside the target, and SafeFile::commit then replaces the
    // target with it.
    const QString staged = SafeFile::stagingPath(target);
    // Held until renamed, so that another Tessel sweeping this folder leaves it alone.
    FileLock stagedLock;
    stagedLock.acquire(staged);
    // The copy comes straight from the live connection, so it is consistent even while the working
    // copy stays open: page by page when there is little to compact (about the cost of copying the
    // file), compacted when deletions left much free space; a plain file copy is the fallback.
    const bool compact = m_db.isOpen() && m_db.freeShare() > CompactFreeShare;
    // Example: a free share of 0.3 exceeds 0.2, so the database is vacuumed into the staging file;
    // a share of 0.1 takes a page backup instead. A closed connection skips both and goes straight
    // to the file copy.
    const bool written = m_db.isOpen() && (compact ? m_db.vacuumInto(staged) : m_db.backupInto(staged));
    if (!written) {
        QFile::remove(staged);
        // Fallback: any partial staging file is removed, and the working copy on disk is copied in
        // its place.
        if (!QFile::copy(m_workingCopyPath, staged)) {
            QFile::remove(staged);
            if (error)
                *error = QStringLiteral("cannot write ") + staged;
            return false;
        }
    }
    // The staging lock is held until commit returns. Stray files beside the target are then swept
    // whatever commit returned.
    const bool committed = SafeFile::commit(staged, target, error);
    stagedLock.release();
    StrayFileSweeper::sweepBeside(target);
    return committed;
}

// Separates a target held by another window, which gets the refusal text, from every other write
// failure. It always returns false, so callers can return its result directly.
bool ProjectSession::reportWriteFailure(const QString &target, Prompter &prompter)
{
    if (OpenProjects::isOpenElsewhere(target, &m_projectLock))
        prompter.warn(OpenProjects::refusal(target));
    else
        prompter.error(QStringLiteral("保存文件失败"));
    return false;
}

bool ProjectSession::save(Prompter &prompter)
{
    // Stamping first puts the save date into the database that writeCopyTo snapshots. The stamp's
    // own change is then cleared by setModified(false) once the write succeeds.
    stamp();
    if (!writeCopyTo(m_projectPath))
        return reportWriteFailure(m_projectPath, prompter);
    setModified(false);
    return true;
}

bool ProjectSession::saveAs(Prompter &prompter)
{
    stamp();
    const QString chosen =
        prompter.pickSaveFile(QStringLiteral("工程另存为"), m_projectPath, ProjectFileName::Filter);
    if (chosen.isEmpty())
        return false;
    // The chosen name is given the project extension. The check for another window runs before the
    // overwrite question, so the user is never asked about a file that cannot be written.
    const QString name = ProjectFileName::replaceExtension(chosen);
    if (OpenProjects::isOpenElsewhere(name, &m_projectLock)) {
        prompter.warn(OpenProjects::refusal(name));
        return false;
    }
    if (QFileInfo::exists(name) && prompter.ask(QStringLiteral("此工程已经存在，覆盖否"),
                                                Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return false;
    if (!writeCopyTo(name))
        return reportWriteFailure(name, prompter);
    // The window now shows the new file: it holds that one and lets the old one go.
    m_projectLock.release();
    m_projectLock.acquire(name);
    m_projectPath = name;
    // The recovery record now points at the new project path.
    writeRecord();
    emit projectPathChanged(name);
    return true;
}

bool ProjectSession::backupSave(const QString &target, Prompter &prompter)
{
    if (!writeCopyTo(target))
        return reportWriteFailure(target, prompter);
    return true;
}

ProjectSession::CloseDecision ProjectSession::closeQuery(Prompter &prompter,
                                                         const std::function<bool()> &writeBack)
{
    // An unmodified project skips the question and keeps the answer No. writeBack still runs, but
    // its failure only matters after a Yes.
    const bool asked = isModified();
    Prompter::Answer answer = Prompter::Answer::No;
    if (asked) {
        answer =
            prompter.ask(QStringLiteral("“") + m_projectPath + QStringLiteral("” 已修改, 是否保存修改内容"),
                         Prompter::Buttons::YesNoCancel);
        if (answer == Prompter::Answer::Cancel)
            return CloseDecision::KeepOpen;
    }
    // The table on screen goes into the working copy first; when it cannot, saving would lose it.
    const bool written = !m_db.isOpen() || !writeBack || writeBack();
    if (answer == Prompter::Answer::Yes && !written)
        return CloseDecision::KeepOpen;
    if (answer == Prompter::Answer::Yes) {
        stamp();
        // Closing after a failed save would throw the changes away with the working copy.
        if (!writeCopyTo(m_projectPath)) {
            prompter.error(QStringLiteral("保存文件失败"));
            return CloseDecision::KeepOpen;
        }
    }
    // After a Yes or a No the flag is cleared. With No, the unsaved changes are dropped together
    // with the working copy.
    if (asked)
        setModified(false);
    return CloseDecision::Close;
}

void ProjectSession::close()
{
    // Recording stops first, so nothing rewrites the record while the copy is torn down. The copy,
    // its journal and its record are deleted only when this session holds the copy's lock.
    m_recording = false;
    m_db.close();
    if (!m_workingCopyPath.isEmpty() && m_lock.isAcquired()) {
        QFile::remove(m_workingCopyPath);
        QFile::remove(m_workingCopyPath + QStringLiteral("-journal"));
        WorkingCopyRecord::remove(m_workingCopyPath);
    }
    m_lock.release();
    m_projectLock.release();
    m_workingCopyPath.clear();
}

} // namespace tessel
