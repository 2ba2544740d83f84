/*
 * Finds the working copies left in the temp folder by a Tessel that died and holds a FileLock on
 * each one it offers. Those locks live in m_held, keyed by path, until discard() or keep()
 * releases them. prepare() works only on a held copy, and it writes the table snapshot into the
 * database only when the node's stored document still hashes to the base recorded at checkpoint
 * time. checkpoint() and clearCheckpoint() are static and serve a running session, keeping the
 * snapshot file and the note's node and base in step.
 */
#include "core/store/WorkingCopyRecovery.h"

#include "core/shell/SafeFile.h"
#include "core/store/DbConnection.h"
#include "core/store/ProjectSession.h"
#include "core/store/WorkingCopyRecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tessel {

namespace {

QString hashOf(const QByteArray &bytes)
{
    // SHA-1 gives 20 bytes, so this is a 40-character hex string, which is compared with
    // WorkingCopyRecord::snapshotBase.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QByteArray storedDocument(const DbConnection &db, const QString &nodeId)
{
    return db
        .scalar(QStringLiteral("select main_FileStream from zl_ManagerInfo where main_ManagerInfoID = ?"),
                {nodeId})
        .toByteArray();
}

// The latest modification time among the copy, its "-journal" file and its snapshot; companions
// that do not exist are ignored.
QDateTime lastWrite(const QString &workingCopy)
{
    QDateTime last = QFileInfo(workingCopy).lastModified();
    for (const QString &companion :
         {workingCopy + QStringLiteral("-journal"), WorkingCopyRecord::snapshotPath(workingCopy)}) {
        const QFileInfo info(companion);
        if (info.exists())
            last = std::max(last, info.lastModified());
    }
    return last;
}

} // namespace

QString WorkingCopyRecovery::Candidate::projectName() const
{
    return QFileInfo(projectPath).completeBaseName();
}

WorkingCopyRecovery::WorkingCopyRecovery(const QString &tempDir) : m_tempDir(tempDir) {}

WorkingCopyRecovery::~WorkingCopyRecovery() = default;

QList<WorkingCopyRecovery::Candidate> WorkingCopyRecovery::candidates()
{
    QList<Candidate> found;
    const QDir folder(m_tempDir);
    // Hidden files are included. Paths this object already holds are skipped, so a repeated call
    // lists only new copies.
    for (const QString &name : folder.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden)) {
        const QString path = folder.filePath(name);
        WorkingCopyRecord record;
        if (m_held.count(path) || !WorkingCopyRecord::read(path, &record) || !record.hasWork())
            continue;
        // Holding it is also the test that no running Tessel does.
        auto lock = std::make_unique<FileLock>();
        // The lock fails while another process holds the copy, and that copy is then neither
        // listed nor touched.
        if (!lock->acquire(path))
            continue;
        m_held.emplace(path, std::move(lock));
        Candidate candidate{path, record.projectPath, lastWrite(path), {}};
        // projectTime stays an invalid QDateTime when the project file is missing.
        if (const QFileInfo project(record.projectPath); project.isFile())
            candidate.projectTime = project.lastModified();
        found.append(candidate);
    }
    std::sort(found.begin(), found.end(),
              [](const Candidate &a, const Candidate &b) { return a.workingCopyTime < b.workingCopyTime; });
    return found;
}

bool WorkingCopyRecovery::prepare(const Candidate &candidate, QString *error)
{
    WorkingCopyRecord record;
    // Only a copy this object still holds may be prepared, and its note is read again rather than
    // taken from the Candidate.
    if (!m_held.count(candidate.workingCopy) || !WorkingCopyRecord::read(candidate.workingCopy, &record)) {
        if (error)
            *error = QStringLiteral("the working copy is no longer there: ") + candidate.workingCopy;
        return false;
    }
    DbConnection db;
    // Opening reads the schema, which rolls back a statement the dead process left half done.
    if (!db.open(candidate.workingCopy) || !db.hasTable(QStringLiteral("zl_ManagerInfo"))) {
        if (error)
            *error = db.lastError().isEmpty() ? QStringLiteral("文件格式不正确") : db.lastError();
        return false;
    }
    QFile snapshot(WorkingCopyRecord::snapshotPath(candidate.workingCopy));
    // The snapshot is applied only when the note names a node and the file opens. If there is no
    // snapshot, the copy is still reported ready.
    if (!record.snapshotNode.isEmpty() && snapshot.open(QIODevice::ReadOnly)) {
        const QByteArray document = snapshot.readAll();
        // A snapshot is newer than the node only while nothing stored the node since it was taken.
        if (!document.isEmpty() && hashOf(storedDocument(db, record.snapshotNode)) == record.snapshotBase)
            db.executeQuietly(
                QStringLiteral("update zl_ManagerInfo set main_FileStream = ? where main_ManagerInfoID = ?"),
                {document, record.snapshotNode});
    }
    db.close();
    return true;
}

void WorkingCopyRecovery::discard(const Candidate &candidate)
{
    // A copy this object does not hold is left alone, so nothing another process might hold is
    // deleted.
    auto it = m_held.find(candidate.workingCopy);
    if (it == m_held.end())
        return;
    QFile::remove(candidate.workingCopy);
    QFile::remove(candidate.workingCopy + QStringLiteral("-journal"));
    WorkingCopyRecord::remove(candidate.workingCopy);
    // The lock is released only after the files are gone.
    m_held.erase(it);
}

void WorkingCopyRecovery::keep(const Candidate &candidate)
{
    // Releasing the lock leaves every file in place, so the copy can be offered again at a later
    // start.
    m_held.erase(candidate.workingCopy);
}

bool WorkingCopyRecovery::checkpoint(ProjectSession &session, const QString &nodeId,
                                     const QByteArray &document)
{
    const QString copy = session.workingCopyPath();
    WorkingCopyRecord record;
    // This fails when the session has no working copy, is closed, or has no note to extend.
    if (copy.isEmpty() || !session.isOpen() || !WorkingCopyRecord::read(copy, &record))
        return false;
    // The snapshot bytes are written before the note names them. If either write fails, false is
    // returned.
    if (!SafeFile::write(WorkingCopyRecord::snapshotPath(copy), document, SafeFile::Scratch))
        return false;
    record.snapshotNode = nodeId.toUpper();
    // The base is the hash of what the database holds for the node right now, which prepare()
    // later compares against.
    record.snapshotBase = hashOf(storedDocument(session.connection(), nodeId));
    return WorkingCopyRecord::write(copy, record);
}

void WorkingCopyRecovery::clearCheckpoint(ProjectSession &session)
{
    const QString copy = session.workingCopyPath();
    WorkingCopyRecord record;
    // Nothing is done unless the note currently names a snapshot.
    if (copy.isEmpty() || !WorkingCopyRecord::read(copy, &record) || record.snapshotNode.isEmpty())
        return;
    record.snapshotNode.clear();
    record.snapshotBase.clear();
    // The note stops naming the snapshot before the file is removed. If removal fails, prepare()
    // still ignores the leftover file because snapshotNode is empty.
    WorkingCopyRecord::write(copy, record);
    QFile::remove(WorkingCopyRecord::snapshotPath(copy));
}

} // namespace tessel
