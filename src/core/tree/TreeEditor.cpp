#include "core/tree/TreeEditor.h"

#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeRows.h"
#include "core/store/PositionCode.h"
#include "core/tree/NodeRecord.h"

#include <QFile>
#include <QSet>
#include <QSqlQuery>

namespace tessel {

namespace {

using Status = TreeEditResult::Status;

QString notFound(const QString &id)
{
    return QStringLiteral("node not found: ") + id;
}

// The nodes with their subtrees (by code), each once, in the order first met.
QList<NodeRecord> withSubtrees(const DbConnection &db, const QStringList &ids, bool withHidden)
{
    QList<NodeRecord> records;
    QSet<QString> seen;
    const auto add = [&](const NodeRecord &record) {
        if (!seen.contains(record.row.id)) {
            seen.insert(record.row.id);
            records << record;
        }
    };
    for (const QString &id : ids) {
        NodeRecord record;
        if (!NodeRecord::read(db, id, record))
            continue;
        add(record);
        for (const NodeRecord &below : NodeRecord::below(db, record.row.idxCode, withHidden))
            add(below);
    }
    return records;
}

QList<TreeNodeRow> rowsOf(const QList<NodeRecord> &records)
{
    QList<TreeNodeRow> rows;
    rows.reserve(records.size());
    for (const NodeRecord &record : records)
        rows << record.row;
    return rows;
}

// Types of the visible nodes directly below `idxCode`.
QList<int> childTypes(const DbConnection &db, const QString &idxCode)
{
    QList<int> types;
    QSqlQuery query;
    if (!db.select(
            query,
            QStringLiteral(
                "select main_Type from zl_ManagerInfo where main_IsShow <> 0 and length(main_IdxCode) = ? "
                "and substr(main_IdxCode, 1, ?) = ?"),
            {idxCode.size() + PositionCode::DigitsPerLevel, idxCode.size(), idxCode}))
        return types;
    while (query.next())
        types << query.value(0).toInt();
    return types;
}

// The type of the visible node the node hangs under by its code, -1 when there is none.
int parentType(const DbConnection &db, const NodeRecord &node)
{
    const QVariant type = db.scalar(
        QStringLiteral("select main_Type from zl_ManagerInfo where main_IdxCode = ? and main_IsShow <> 0"),
        {node.siblingPrefix()});
    return type.isValid() ? type.toInt() : -1;
}

bool updateCode(DbConnection &db, const QString &id, const QString &code, int order)
{
    return db.execute(
        QStringLiteral(
            "update zl_ManagerInfo set main_IdxCode = ?, main_Iorder = ? where main_ManagerInfoID = ?"),
        {code, order, id});
}

bool updateCode(DbConnection &db, const QString &id, const QString &code)
{
    return db.execute(
        QStringLiteral("update zl_ManagerInfo set main_IdxCode = ? where main_ManagerInfoID = ?"),
        {code, id});
}

} // namespace

TreeEditResult TreeEditor::insertNode(DbConnection &db, const QString &parentId, const QString &name,
                                      int type, const QString &documentPath)
{
    QString prefix;
    QString nodeParent = PositionCode::RootParentId;
    if (!parentId.isEmpty()) {
        NodeRecord parent;
        if (!NodeRecord::read(db, parentId, parent))
            return TreeEditResult::failed(notFound(parentId));
        if (parent.row.type != DocumentTreeLoader::Directory)
            return TreeEditResult::notAllowed();
        prefix = parent.row.idxCode;
        nodeParent = parent.row.id;
    }
    QVariant document;
    if (!documentPath.isEmpty() && QFile::exists(documentPath)) {
        QFile file(documentPath);
        if (!file.open(QIODevice::ReadOnly))
            return TreeEditResult::failed(file.errorString());
        document = file.readAll();
    }

    DbTransaction transaction(db);
    int order = 0;
    TreeNodeRow row;
    QString error;
    if (!NodeRecord::nextChild(db, nodeParent, prefix, &order, &row.idxCode, &error))
        return TreeEditResult::failed(error);
    row.id = ShellUtils::newId();
    row.parentId = nodeParent;
    row.name = name;
    row.type = type;
    row.level = PositionCode::level(row.idxCode);
    if (!db.execute(
            QStringLiteral(
                "insert into zl_ManagerInfo(main_ManagerInfoID, main_ParentID, main_IdxCode, main_Iorder, "
                "main_Code, main_Name, main_Type, main_IsShow, main_Flag, main_FileStream) "
                "values (?, ?, ?, ?, '', ?, ?, 1, 0, ?)"),
            {row.id, row.parentId, row.idxCode, order, name, type, document}) ||
        !transaction.commit())
        return TreeEditResult::failed(db.lastError());
    return TreeEditResult::done({row});
}

TreeEditResult TreeEditor::newDirectory(DbConnection &db, const QString &parentId, const QString &name)
{
    return insertNode(db, parentId, name, DocumentTreeLoader::Directory, {});
}

TreeEditResult TreeEditor::newTemplate(DbConnection &db, const QString &directoryId, const QString &name,
                                       const QString &documentPath)
{
    if (directoryId.isEmpty())
        return TreeEditResult::notAllowed();
    return insertNode(db, directoryId, name, DocumentTreeLoader::Template, documentPath);
}

TreeEditResult TreeEditor::rename(DbConnection &db, const QString &id, const QString &name)
{
    NodeRecord record;
    if (!NodeRecord::read(db, id, record))
        return TreeEditResult::failed(notFound(id));
    if (!db.execute(QStringLiteral("update zl_ManagerInfo set main_Name = ? where main_ManagerInfoID = ?"),
                    {name, record.row.id}))
        return TreeEditResult::failed(db.lastError());
    record.row.name = name;
    return TreeEditResult::done({record.row});
}

TreeEditResult TreeEditor::hide(DbConnection &db, const QStringList &ids)
{
    const QList<NodeRecord> records = withSubtrees(db, ids, false);
    if (records.isEmpty())
        return TreeEditResult::failed(notFound(ids.join(u',')));
    DbTransaction transaction(db);
    for (const NodeRecord &record : records) {
        if (!db.execute(
                QStringLiteral("update zl_ManagerInfo set main_IsShow = 0 where main_ManagerInfoID = ?"),
                {record.row.id}))
            return TreeEditResult::failed(db.lastError());
    }
    if (!transaction.commit())
        return TreeEditResult::failed(db.lastError());
    QList<TreeNodeRow> rows = rowsOf(records);
    for (TreeNodeRow &row : rows)
        row.visible = false;
    return TreeEditResult::done(rows);
}

TreeEditResult TreeEditor::removePermanently(DbConnection &db, const QStringList &ids)
{
    // Hidden rows below go too: left behind they would hang under whatever node later gets the
    // freed code.
    const QList<NodeRecord> records = withSubtrees(db, ids, true);
    if (records.isEmpty())
        return TreeEditResult::failed(notFound(ids.join(u',')));
    DbTransaction transaction(db);
    for (const NodeRecord &record : records) {
        NodeRows::remove(db, record.row.id);
        if (!db.execute(QStringLiteral("delete from zl_ManagerInfo where main_ManagerInfoID = ?"),
                        {record.row.id}))
            return TreeEditResult::failed(db.lastError());
    }
    if (!transaction.commit())
        return TreeEditResult::failed(db.lastError());
    return TreeEditResult::done(rowsOf(records));
}

TreeEditResult TreeEditor::changeType(DbConnection &db, const QString &id, int newType)
{
    NodeRecord record;
    if (!NodeRecord::read(db, id, record))
        return TreeEditResult::failed(notFound(id));
    const QList<int> children = childTypes(db, record.row.idxCode);
    const bool underDirectory =
        record.isTopLevel() || parentType(db, record) == DocumentTreeLoader::Directory;
    bool allowed = false;
    switch (newType) {
    case DocumentTreeLoader::Directory:
        allowed = underDirectory;
        break;
    case DocumentTreeLoader::Template:
        allowed = children.isEmpty() ? underDirectory
                                     : std::all_of(children.cbegin(), children.cend(), [](int type) {
                                           return type == DocumentTreeLoader::Table;
                                       });
        break;
    case DocumentTreeLoader::Table:
        if (!children.isEmpty())
            return {Status::HasChildren, {}, {}};
        allowed = true;
        break;
    default:
        break;
    }
    if (!allowed)
        return TreeEditResult::notAllowed();
    if (!db.execute(QStringLiteral("update zl_ManagerInfo set main_Type = ? where main_ManagerInfoID = ?"),
                    {newType, record.row.id}))
        return TreeEditResult::failed(db.lastError());
    record.row.type = newType;
    return TreeEditResult::done({record.row});
}

TreeEditResult TreeEditor::moveUp(DbConnection &db, const QString &id)
{
    return move(db, id, true);
}

TreeEditResult TreeEditor::moveDown(DbConnection &db, const QString &id)
{
    return move(db, id, false);
}

TreeEditResult TreeEditor::move(DbConnection &db, const QString &id, bool up)
{
    NodeRecord moving;
    if (!NodeRecord::read(db, id, moving))
        return TreeEditResult::failed(notFound(id));
    const QString prefix = moving.siblingPrefix();
    QSqlQuery query;
    if (!db.select(
            query,
            QStringLiteral(
                "select main_ManagerInfoID from zl_ManagerInfo where main_IsShow <> 0 and "
                "length(main_IdxCode) = ? "
                "and substr(main_IdxCode, 1, ?) = ? and main_IdxCode %1 ? order by main_IdxCode %2 limit 1")
                .arg(up ? QStringLiteral("<") : QStringLiteral(">"),
                     up ? QStringLiteral("desc") : QStringLiteral("asc")),
            {moving.row.idxCode.size(), prefix.size(), prefix, moving.row.idxCode}))
        return TreeEditResult::failed(db.lastError());
    if (!query.next())
        return TreeEditResult::notAllowed();
    NodeRecord sibling;
    if (!NodeRecord::read(db, query.value(0).toString(), sibling))
        return TreeEditResult::failed(db.lastError());

    const QString a = moving.row.idxCode;
    const QString b = sibling.row.idxCode;
    // Both subtrees are read before anything is written: afterwards the codes overlap. Hidden
    // nodes move too; left behind they would turn up under the other node when shown again.
    const QList<NodeRecord> belowA = NodeRecord::below(db, a, true);
    const QList<NodeRecord> belowB = NodeRecord::below(db, b, true);

    QList<TreeNodeRow> changed;
    DbTransaction transaction(db);
    const auto swap = [&](NodeRecord node, const QString &code, const QList<NodeRecord> &below) {
        if (!updateCode(db, node.row.id, code, code.right(PositionCode::DigitsPerLevel).toInt()))
            return false;
        node.row.idxCode = code;
        changed << node.row;
        for (NodeRecord child : below) {
            child.row.idxCode = code + child.row.idxCode.mid(code.size());
            if (!updateCode(db, child.row.id, child.row.idxCode))
                return false;
            changed << child.row;
        }
        return true;
    };
    if (!swap(moving, b, belowA) || !swap(sibling, a, belowB) || !transaction.commit())
        return TreeEditResult::failed(db.lastError());
    return TreeEditResult::done(changed);
}

TreeEditResult TreeEditor::paste(DbConnection &db, const QStringList &sourceIds, const QString &targetId)
{
    NodeRecord target;
    if (!NodeRecord::read(db, targetId, target))
        return TreeEditResult::failed(notFound(targetId));
    QString parentId;
    QString prefix;
    if (target.row.type == DocumentTreeLoader::Directory) {
        parentId = target.row.id;
        prefix = target.row.idxCode;
    } else if (target.row.type == DocumentTreeLoader::Template) {
        parentId = target.siblingParentId();
        prefix = target.siblingPrefix();
    } else {
        return TreeEditResult::notAllowed();
    }

    QList<NodeRows::OwnedTable> pastedTables;
    for (const NodeRows::OwnedTable &owned : NodeRows::copiedTables()) {
        if (owned.table == QLatin1String("zl_CellInfo") || owned.table == QLatin1String("zl_AutoCADInfo"))
            pastedTables << owned;
    }

    QList<TreeNodeRow> pasted;
    QString error;
    for (const QString &sourceId : sourceIds) {
        NodeRecord source;
        if (!NodeRecord::read(db, sourceId, source)) {
            error = notFound(sourceId);
            continue;
        }
        DbTransaction transaction(db);
        TreeNodeRow row = source.row;
        int order = 0;
        if (!NodeRecord::nextChild(db, parentId, prefix, &order, &row.idxCode, &error))
            break;
        row.id = ShellUtils::newId();
        row.parentId = parentId;
        row.visible = true;
        row.level = PositionCode::level(row.idxCode);
        const QHash<QString, QVariant> replaced = {{QStringLiteral("main_ManagerInfoID"), row.id},
                                                   {QStringLiteral("main_ParentID"), row.parentId},
                                                   {QStringLiteral("main_Iorder"), order},
                                                   {QStringLiteral("main_IdxCode"), row.idxCode},
                                                   {QStringLiteral("main_IsShow"), 1}};
        if (!NodeRecord::copyRow(db, source.row.id, replaced, &error) ||
            !NodeRows::copy(db, pastedTables, source.row.id, row.id, &error))
            continue;
        if (!transaction.commit()) {
            error = db.lastError();
            continue;
        }
        pasted << row;
    }
    if (pasted.isEmpty() && !sourceIds.isEmpty())
        return TreeEditResult::failed(error);
    return TreeEditResult::done(pasted);
}

QList<TreeNodeRow> TreeEditor::findByName(const DbConnection &db, const QString &text)
{
    QList<TreeNodeRow> rows;
    if (text.trimmed().isEmpty())
        return rows;
    QSqlQuery query;
    if (!db.select(
            query,
            QStringLiteral(
                "select main_ManagerInfoID from zl_ManagerInfo where main_IsShow <> 0 and main_Name like ? "
                "order by main_IdxCode"),
            {QStringLiteral("%") + text + QStringLiteral("%")}))
        return rows;
    while (query.next()) {
        NodeRecord record;
        if (NodeRecord::read(db, query.value(0).toString(), record))
            rows << record.row;
    }
    return rows;
}

} // namespace tessel
