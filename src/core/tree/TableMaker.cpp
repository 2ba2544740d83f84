/*
 * Creates table nodes by copying a source node and its per-table rows under a parent, and refills
 * a table from its template. makeTable does the work for create, batch create and clone. It copies
 * the per-table rows through NodeRows, takes the next child code from NodeStore, then copies the
 * main row with the new identifier, parent, code, order, name, kind and date bound. The batch
 * commands call it once per non-empty name, report through Progress and go on after a failure.
 * refillFromTemplate replaces a table's per-table rows and document with those of its parent
 * template.
 */
#include "core/tree/TableMaker.h"

#include "core/shell/Progress.h"
#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeRows.h"
#include "core/store/NodeStore.h"
#include "core/store/PositionCode.h"
#include "core/workbook/WorkbookCodec.h"
#include "core/workbook/WorkbookData.h"

namespace tessel {

namespace {

QString notFound(const QString &id)
{
    return QStringLiteral("node not found: ") + id;
}

QStringList nonEmpty(const QStringList &lines)
{
    // Lines keep their own text; trimming only decides whether a line counts.
    QStringList names;
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            names << line;
    }
    return names;
}

// A stored workbook this program cannot read is kept as it is: nothing may overwrite it.
bool isUnreadable(const QByteArray &bytes)
{
    // An empty document is not unreadable, as there are no bytes to keep.
    if (bytes.isEmpty())
        return false;
    WorkbookData data;
    QString error;
    return !WorkbookCodec::decode(bytes, &data, &error);
}

} // namespace

int TableMaker::nameListMode(const DbConnection &db, const QString &templateId)
{
    const NodeStore store(db);
    const std::optional<NodeRow> node = store.row(templateId);
    // A missing node or a top-level template has no parent to look at, so the plain name list is
    // used.
    if (!node || node->isTopLevel())
        return TableNames;
    const std::optional<NodeRow> parent = store.row(node->parentId);
    if (!parent)
        return TableNames;
    return parent->name.contains(QStringLiteral("检验批")) ? InspectionLocations : TableNames;
}

TreeEditResult TableMaker::makeTable(DbConnection &db, const QString &sourceId, const QString &parentId,
                                     const QString &name, const QDate &today)
{
    NodeStore store(db);
    QString prefix;
    // A root parent has no code, so the new code extends the empty prefix and the node is top
    // level.
    if (parentId != PositionCode::RootParentId) {
        const std::optional<NodeRow> parent = store.row(parentId);
        if (!parent)
            return TreeEditResult::failed(notFound(parentId));
        prefix = parent->idxCode;
    }
    // The parent is read before the transaction; everything written from here on is inside it, and
    // each early return leaves it uncommitted.
    DbTransaction transaction(db);
    NodeRow row;
    row.id = ShellUtils::newId();
    QString error;
    // The per-table rows are copied under the new identifier first; the main row is copied once
    // the code is known.
    if (!NodeRows::copy(db, sourceId, row.id, &error))
        return TreeEditResult::failed(error);
    int order = 0;
    if (!store.nextChild(parentId, prefix, &order, &row.idxCode, &error))
        return TreeEditResult::failed(error);
    // Every other column, such as document, attachment and flag, is taken over from the source
    // row.
    const QHash<QString, QVariant> replaced = {{QStringLiteral("main_ManagerInfoID"), row.id},
                                               {QStringLiteral("main_ParentID"), parentId},
                                               {QStringLiteral("main_EditDate"), today.toString(Qt::ISODate)},
                                               {QStringLiteral("main_IdxCode"), row.idxCode},
                                               {QStringLiteral("main_Iorder"), order},
                                               {QStringLiteral("main_Name"), name},
                                               {QStringLiteral("main_Type"), storedNodeKind(NodeKind::Table)},
                                               {QStringLiteral("main_IsShow"), 1}};
    if (!store.copyRow(sourceId, replaced, &error))
        return TreeEditResult::failed(error);
    // The row is read back so that the result holds what was stored.
    const std::optional<NodeRow> made = store.row(row.id);
    if (!made || !transaction.commit())
        return TreeEditResult::failed(db.lastError());
    return TreeEditResult::done({*made});
}

TreeEditResult TableMaker::createTable(DbConnection &db, const QString &templateId, const QString &name,
                                       const QDate &today)
{
    const std::optional<NodeRow> source = NodeStore(db).row(templateId);
    if (!source)
        return TreeEditResult::failed(notFound(templateId));
    if (source->kind != NodeKind::Template)
        return TreeEditResult::notAllowed();
    // The template is both the source and the parent, so the table becomes its last child.
    return makeTable(db, source->id, source->id, name, today);
}

TreeEditResult TableMaker::createTables(DbConnection &db, const QString &templateId, const QStringList &lines,
                                        Progress *progress, const QDate &today)
{
    const std::optional<NodeRow> source = NodeStore(db).row(templateId);
    if (!source)
        return TreeEditResult::failed(notFound(templateId));
    const QStringList names = nonEmpty(lines);
    if (source->kind != NodeKind::Template || names.isEmpty())
        return TreeEditResult::notAllowed();
    NullProgress quiet;
    // Callers without a Progress get a NullProgress, so the loop can report without null checks.
    Progress &report = progress ? *progress : quiet;
    report.begin(QStringLiteral("正在创建表格,请稍候..."), int(names.size()));
    QList<NodeRow> made;
    QString error;
    for (const QString &name : names) {
        if (report.cancelled())
            break;
        // Example: for names a, b and c where b fails, the result is done with the rows of a and
        // c, and b's error is dropped; only when no table is made does the last error come back as
        // failed.
        const TreeEditResult one = makeTable(db, source->id, source->id, name, today);
        if (one.ok())
            made << one.nodes;
        else
            error = one.error;
        report.step(name);
    }
    report.end();
    if (made.isEmpty() && !error.isEmpty())
        return TreeEditResult::failed(error);
    return TreeEditResult::done(made);
}

TreeEditResult TableMaker::cloneTable(DbConnection &db, const QString &tableId, const QStringList &names,
                                      Progress *progress, const QDate &today)
{
    NodeStore store(db);
    const std::optional<NodeRow> source = store.row(tableId);
    if (!source)
        return TreeEditResult::failed(notFound(tableId));
    const QStringList wanted = nonEmpty(names);
    if (source->kind != NodeKind::Table || wanted.isEmpty())
        return TreeEditResult::notAllowed();
    NullProgress quiet;
    Progress &report = progress ? *progress : quiet;
    report.begin(QStringLiteral("正在克隆表格,请稍候..."), int(wanted.size()));
    QList<NodeRow> made;
    QString error;
    for (const QString &name : wanted) {
        if (report.cancelled())
            break;
        // This outer transaction wraps makeTable's own one and the result-name sync, so a clone is
        // kept only when both succeed.
        DbTransaction transaction(db);
        // The parent is the source table's siblingParentId, so each clone lands as the last
        // sibling of the source.
        const TreeEditResult one = makeTable(db, source->id, source->siblingParentId(), name, today);
        // Evaluation results that carry a name take the current name of their table.
        if (one.ok() && store.syncResultNames() && transaction.commit())
            made << one.nodes;
        else
            error = one.ok() ? db.lastError() : one.error;
        report.step(name);
    }
    report.end();
    if (made.isEmpty() && !error.isEmpty())
        return TreeEditResult::failed(error);
    return TreeEditResult::done(made);
}

TreeEditResult TableMaker::refillFromTemplate(DbConnection &db, const QString &tableId)
{
    NodeStore store(db);
    const std::optional<NodeRow> table = store.row(tableId);
    if (!table)
        return TreeEditResult::failed(notFound(tableId));
    // A top-level table has no parent to read; it is refused, as is a table whose parent is
    // missing or is not a template.
    const std::optional<NodeRow> parent = table->isTopLevel() ? std::nullopt : store.row(table->parentId);
    if (table->kind != NodeKind::Table || !parent || parent->kind != NodeKind::Template)
        return TreeEditResult::notAllowed();
    // The check runs before the transaction, so a refused refill writes nothing; a table with no
    // stored document can be refilled.
    if (isUnreadable(store.document(table->id).value_or(QByteArray())))
        return TreeEditResult::failed(UnreadableTable);
    DbTransaction transaction(db);
    QString error;
    // The per-table rows are replaced first, then the template's document is copied over the
    // table's, both in one transaction.
    if (!NodeRows::replace(db, parent->id, table->id, &error))
        return TreeEditResult::failed(error);
    if (!store.copyDocument(parent->id, table->id) || !transaction.commit())
        return TreeEditResult::failed(db.lastError());
    return TreeEditResult::done({*table});
}

} // namespace tessel
