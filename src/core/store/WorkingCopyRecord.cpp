/*
 * Reads, writes and removes the JSON note kept beside a working copy. Both companion paths come
 * from appending a fixed suffix to the copy's path. read() fills a WorkingCopyRecord from the
 * note, write() replaces the whole note through SafeFile, and remove() deletes the note together
 * with the snapshot.
 */
#include "core/store/WorkingCopyRecord.h"

#include "core/shell/SafeFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessel {

namespace {
// A note is a few hundred bytes; anything much larger is not one of ours.
constexpr qint64 MaxRecordBytes = 64 * 1024;
} // namespace

QString WorkingCopyRecord::recordPath(const QString &workingCopy)
{
    return workingCopy + QStringLiteral(".origin");
}

QString WorkingCopyRecord::snapshotPath(const QString &workingCopy)
{
    return workingCopy + QStringLiteral(".snapshot");
}

bool WorkingCopyRecord::read(const QString &workingCopy, WorkingCopyRecord *record)
{
    QFile file(recordPath(workingCopy));
    // A note that cannot be opened, or that is over 64 KiB, counts as no note, and nothing is
    // parsed.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxRecordBytes)
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonObject o = doc.object();
    const QString project = o.value(QStringLiteral("project")).toString();
    // Bytes that are not a JSON object, or a note without a project path, are rejected and leave
    // *record unchanged.
    if (!doc.isObject() || project.isEmpty())
        return false;
    record->projectPath = project;
    record->modified = o.value(QStringLiteral("modified")).toBool();
    const QJsonObject snapshot = o.value(QStringLiteral("snapshot")).toObject();
    // The node id is upper-cased here, and checkpoint() upper-cases it before writing, so ids
    // compare the same whichever case the caller used.
    record->snapshotNode = snapshot.value(QStringLiteral("node")).toString().toUpper();
    record->snapshotBase = snapshot.value(QStringLiteral("base")).toString();
    return true;
}

bool WorkingCopyRecord::write(const QString &workingCopy, const WorkingCopyRecord &record)
{
    QJsonObject o{{QStringLiteral("project"), record.projectPath},
                  {QStringLiteral("modified"), record.modified}};
    // Without a snapshot node the "snapshot" object is left out, so a later read() gives an empty
    // node and base, and hasWork() then rests on `modified` alone.
    if (!record.snapshotNode.isEmpty())
        o.insert(QStringLiteral("snapshot"), QJsonObject{{QStringLiteral("node"), record.snapshotNode},
                                                         {QStringLiteral("base"), record.snapshotBase}});
    return SafeFile::write(recordPath(workingCopy), QJsonDocument(o).toJson(QJsonDocument::Compact),
                           SafeFile::Scratch);
}

void WorkingCopyRecord::remove(const QString &workingCopy)
{
    // Failures are ignored: each file may already be gone.
    QFile::remove(recordPath(workingCopy));
    QFile::remove(snapshotPath(workingCopy));
}

} // namespace tessel
