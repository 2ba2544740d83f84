/*
 * Imports Excel files as template nodes. importFile checks the target directory, reads and encodes
 * the workbook, then, inside a transaction, takes the directory's next child order and code and
 * inserts the row with the encoded document. importFiles runs importFile over a list, reporting
 * progress and each outcome as it arrives.
 */
#include "core/tree/ExcelBatchImport.h"

#include "core/shell/Progress.h"
#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/PositionCode.h"
#include "core/workbook/ExcelImporter.h"
#include "core/workbook/WorkbookCodec.h"
#include "core/workbook/WorkbookData.h"

#include <QFileInfo>

namespace tessel {

QString ExcelBatchImport::nodeName(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // dot > 0 keeps a name that starts with its only dot whole: ".xlsx" stays ".xlsx", while
    // "a.b.xlsx" gives "a.b".
    return dot > 0 ? fileName.left(dot) : fileName;
}

bool ExcelBatchImport::canImportInto(const DbConnection &db, const QString &directoryId)
{
    const std::optional<NodeRow> directory = NodeStore(db).row(directoryId);
    return directory && directory->visible && directory->kind == NodeKind::Directory &&
           !directory->isTopLevel();
}

ExcelBatchImport::Outcome ExcelBatchImport::importFile(DbConnection &db, const QString &directoryId,
                                                       const QString &path)
{
    Outcome outcome;
    outcome.path = path;
    auto fail = [&outcome](const QString &reason) {
        outcome.state = Outcome::State::Failed;
        outcome.reason = reason;
        return outcome;
    };
    NodeStore store(db);
    const std::optional<NodeRow> directory = store.row(directoryId);
    if (!directory || !canImportInto(db, directoryId))
        return fail(QStringLiteral("目标节点不是可导入的目录"));
    WorkbookData data;
    QString error;
    QStringList notes;
    if (!ExcelImporter::read(path, &data, &error, &notes))
        return fail(error.isEmpty() ? QStringLiteral("无法读取Excel文件") : error);
    // Reading and encoding happen before the transaction opens, so an unreadable file never
    // touches the project.
    const QByteArray document = WorkbookCodec::encode(data);

    DbTransaction transaction(db);
    NodeRow row;
    int order = 0;
    // The order and code are taken inside the transaction, so the insertion and the numbering it
    // relies on are committed together.
    if (!store.nextChild(directory->id, directory->idxCode, &order, &row.idxCode, &error))
        return fail(error);
    row.id = ShellUtils::newId();
    row.parentId = directory->id;
    row.name = nodeName(path);
    row.kind = NodeKind::Template;
    row.level = PositionCode::level(row.idxCode);
    if (!store.insert(row, order, document) || !transaction.commit())
        return fail(db.lastError());
    outcome.state = Outcome::State::Imported;
    // For an imported file the reason carries the reader's notes, joined with a full-width
    // semicolon; it is empty when nothing was noted.
    outcome.reason = notes.join(QStringLiteral("；"));
    outcome.node = row;
    return outcome;
}

QList<ExcelBatchImport::Outcome> ExcelBatchImport::importFiles(DbConnection &db, const QString &directoryId,
                                                               const QStringList &paths, Progress *progress,
                                                               const Handled &handled)
{
    NullProgress quiet;
    // A NullProgress is used when no progress is given, so the loop needs no null checks.
    Progress &report = progress ? *progress : quiet;
    QList<Outcome> outcomes;
    for (const QString &path : paths) {
        Outcome pending;
        pending.path = path;
        // Outcomes start Pending, so files not reached after a cancel keep that state, and the
        // list has one entry per path.
        outcomes << pending;
    }
    report.begin(ProgressText, int(paths.size()));
    for (int i = 0; i < outcomes.size(); ++i) {
        if (report.cancelled())
            break;
        report.step(QStringLiteral("正在导入“") + nodeName(paths[i]) + QStringLiteral("”"));
        outcomes[i] = importFile(db, directoryId, paths[i]);
        if (handled)
            handled(i, outcomes[i]);
    }
    report.end();
    return outcomes;
}

} // namespace tessel
