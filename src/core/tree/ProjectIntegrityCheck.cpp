/*
 * Checks whether a project file can be read and reports what cannot. run asks SQLite for its
 * integrity check and records the schema version. It then reads the visible nodes whose kind
 * carries a document through NodeStore, decoding each one's workbook and attachment with
 * WorkbookCodec and collecting a Damage for each failure. Progress steps once per node and may
 * stop the loop. Result::ok() combines these findings, and summary and describe turn a Result into
 * message text.
 */
#include "core/tree/ProjectIntegrityCheck.h"

#include "core/shell/Progress.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSchema.h"
#include "core/workbook/WorkbookCodec.h"

#include <QSqlQuery>

namespace tessel {

namespace {

// These part names are stored in each Damage and shown by describe.
const QString WorkbookPart = QStringLiteral("工作簿");
const QString AttachmentPart = QStringLiteral("填表说明");

} // namespace

bool ProjectIntegrityCheck::Result::ok() const
{
    // A cancelled check is never ok, as some nodes were not read; a file written with a newer
    // schema counts as a problem as well.
    return databaseProblems.isEmpty() && damaged.isEmpty() && !cancelled &&
           schemaVersion <= ProjectSchema::FileVersion;
}

ProjectIntegrityCheck::Result ProjectIntegrityCheck::run(const DbConnection &db, Progress *progress)
{
    Result result;
    QSqlQuery query;
    if (!db.select(query, QStringLiteral("pragma integrity_check"))) {
        result.databaseProblems << db.lastError();
    } else {
        while (query.next()) {
            if (query.value(0).toString() != QLatin1String("ok"))
                result.databaseProblems << query.value(0).toString();
        }
    }
    result.schemaVersion = ProjectSchema::fileVersion(db);

    // The rows first, then one node's documents at a time: a project's documents together may
    // be large.
    const NodeStore store(db);
    QList<NodeRow> rows;
    // Without the rows no document can be checked, so the result returns here holding only the
    // database findings.
    if (!store.rows(NodeStore::Selection::Visible, rows)) {
        result.databaseProblems << store.lastError();
        return result;
    }
    QList<NodeRow> nodes;
    for (const NodeRow &row : std::as_const(rows)) {
        // Only kinds for which hasDocument holds are read, and the progress total is their count.
        if (hasDocument(row.kind))
            nodes.append(row);
    }

    if (progress)
        progress->begin(QStringLiteral("检查工程"), int(nodes.size()));
    for (const NodeRow &node : std::as_const(nodes)) {
        // Cancelling is checked before each node, so nodes already read stay counted and their
        // damage stays listed.
        if (progress && progress->cancelled()) {
            result.cancelled = true;
            break;
        }
        const std::optional<QByteArray> document = store.document(node.id);
        if (!document) {
            // No statement failed, yet the row is not found again by its identity (a damaged key).
            const QString reason =
                store.lastError().isEmpty() ? QStringLiteral("按节点标识找不到表格数据") : store.lastError();
            result.damaged.append({node.id, node.name, node.idxCode, node.kind, WorkbookPart, reason});
        } else {
            // Index 0 is the workbook and 1 the attachment, which decides the part named below; an
            // empty part is skipped and not counted in documents.
            const QByteArray parts[] = {*document, store.attachment(node.id)};
            for (int i = 0; i < 2; ++i) {
                if (parts[i].isEmpty())
                    continue;
                ++result.documents;
                WorkbookData data;
                QString error;
                if (!WorkbookCodec::decode(parts[i], &data, &error))
                    result.damaged.append({node.id, node.name, node.idxCode, node.kind,
                                           i == 0 ? WorkbookPart : AttachmentPart, error});
            }
        }
        if (progress)
            progress->step(node.name);
    }
    if (progress)
        progress->end();
    return result;
}

QString ProjectIntegrityCheck::describe(const Damage &damage)
{
    return QStringLiteral("%1 %2 [%3] %4: %5")
        .arg(damage.positionCode, damage.name, nodeKindName(damage.kind), damage.part, damage.error);
}

QString ProjectIntegrityCheck::summary(const Result &result)
{
    // ok() already implies there is no damage, so this line only reports the count.
    if (result.ok())
        return QStringLiteral("检查完毕，未发现问题（共检查 %1 个文档）。").arg(result.documents);
    QStringList lines;
    if (result.cancelled)
        lines << QStringLiteral("检查已取消。");
    if (!result.databaseProblems.isEmpty())
        lines << QStringLiteral("数据库损坏：") + result.databaseProblems.join(QStringLiteral("；"));
    if (result.schemaVersion > ProjectSchema::FileVersion)
        lines << QStringLiteral("低版本不能打开高版本。");
    if (!result.damaged.isEmpty()) {
        lines << QStringLiteral("以下 %1 处无法读取：").arg(result.damaged.size());
        // Example: 25 damaged parts list the first 20, then a line for the other 5.
        for (qsizetype i = 0; i < result.damaged.size() && i < MaxListedDamages; ++i)
            lines << describe(result.damaged[i]);
        if (result.damaged.size() > MaxListedDamages)
            lines << QStringLiteral("……另有 %1 处").arg(result.damaged.size() - MaxListedDamages);
    }
    return lines.join(u'\n');
}

} // namespace tessel
