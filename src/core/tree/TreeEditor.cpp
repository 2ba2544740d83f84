/*
 * Carries out the tree commands that add, rename, hide, delete, retype, reorder, paste and find
 * nodes. Each command reads the rows it needs through NodeStore, checks the structure rules
 * itself, writes inside a DbTransaction and reports a TreeEditResult listing the rows that
 * changed. New nodes get their codes from NodeStore::nextChild under the chosen parent. Subtrees
 * are found by code prefix, so hiding, deleting and reordering also carry the rows below a node.
 * Paste copies each source in its own transaction, so one failing source does not undo the others.
 */
#include "core/tree/TreeEditor.h"

#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeRows.h"
#include "core/store/NodeStore.h"
#include "core/store/PositionCode.h"

#include <QFile>
#include <QSet>

namespace tessel {

namespace {

using Status = TreeEditResult::Status;

QString notFound(const QString &id)
{
    return QStringLiteral("node not found: ") + id;
}

// The nodes with their subtrees (by code), each once, in the order first met.
QList<NodeRow> withSubtrees(const NodeStore &store, const QStringList &ids, bool withHidden)
{
    // Example: the ids of a directory and of one table in it give the directory and its subtree
    // once, without adding the table again. Identifiers that are not found are skipped, so the
    // list may be empty.
    QList<NodeRow> rows;
    QSet<QString> seen;
    const auto add = [&](const NodeRow &row) {
        if (!seen.contains(row.id)) {
            seen.insert(row.id);
            rows << row;
        }
    };
    for (const QString &id : ids) {
        const std::optional<NodeRow> row = store.row(id);
        if (!row)
            continue;
        add(*row);
        for (const NodeRow &below : store.below(row->idxCode, withHidden))
            add(below);
    }
    return rows;
}

} // namespace

TreeEditResult TreeEditor::insertNode(DbConnection &db, const QString &parentId, const QString &name,
                                      NodeKind kind, const QString &documentPath)
{
    NodeStore store(db);
    QString prefix;
    // An empty parentId makes a top-level node under PositionCode::RootParentId with an empty
    // prefix.
    QString nodeParent = PositionCode::RootParentId;
    if (!parentId.isEmpty()) {
        const std::optional<NodeRow> parent = store.row(parentId);
        if (!parent)
            return TreeEditResult::failed(notFound(parentId));
        // Only a directory can take a new node here.
        if (parent->kind != NodeKind::Directory)
            return TreeEditResult::notAllowed();
        prefix = parent->idxCode;
        nodeParent = parent->id;
    }
    QByteArray document;
    // A path that does not exist gives a node with an empty document; a file that exists but
    // cannot be opened fails before anything is written.
    if (!documentPath.isEmpty() && QFile::exists(documentPath)) {
        QFile file(documentPath);
        if (!file.open(QIODevice::ReadOnly))
            return TreeEditResult::failed(file.errorString());
        document = file.readAll();
    }

    DbTransaction transaction(db);
    int order = 0;
    NodeRow row;
    QString error;
    // The code and order are taken inside the transaction, so the insert uses the code they were
    // computed for.
    if (!store.nextChild(nodeParent, prefix, &order, &row.idxCode, &error))
        return TreeEditResult::failed(error);
    row.id = ShellUtils::newId();
    row.parentId = nodeParent;
    row.name = name;
    row.kind = kind;
    row.level = PositionCode::level(row.idxCode);
    if (!store.insert(row, order, document) || !transaction.commit())
        return TreeEditResult::failed(db.lastError());
    return TreeEditResult::done({row});
}

TreeEditResult TreeEditor::newDirectory(DbConnection &db, const QString &parentId, const QString &name)
{
    return insertNode(db, parentId, name, NodeKind::Directory, {});
}

TreeEditResult TreeEditor::newTemplate(DbConnection &db, const QString &directoryId, const QString &name,
                                       const QString &documentPath)
{
    // A template needs a directory: unlike a directory, it cannot be made at the top level.
    if (directoryId.isEmpty())
        return TreeEditResult::notAllowed();
    return insertNode(db, directoryId, name, NodeKind::Template, documentPath);
}

TreeEditResult TreeEditor::rename(DbConnection &db, const QString &id, const QString &name)
{
    NodeStore store(db);
    std::optional<NodeRow> row = store.row(id);
    if (!row)
        return TreeEditResult::failed(notFound(id));
    // This is a single statement, so no transaction is opened; the returned copy takes the new
    // name.
    if (!store.setName(row->id, name))
        return TreeEditResult::failed(db.lastError());
    row->name = name;
    return TreeEditResult::done({*row});
}

TreeEditResult TreeEditor::hide(DbConnection &db, const QStringList &ids)
{
    NodeStore store(db);
    // Hidden rows below are not collected, so they keep their state and are not listed in the
    // result.
    QList<NodeRow> rows = withSubtrees(store, ids, false);
    if (rows.isEmpty())
        return TreeEditResult::failed(notFound(ids.join(u',')));
    DbTransaction transaction(db);
    for (const NodeRow &row : std::as_const(rows)) {
        if (!store.setVisible(row.id, false))
            return TreeEditResult::failed(db.lastError());
    }
    if (!transaction.commit())
        return TreeEditResult::failed(db.lastError());
    for (NodeRow &row : rows)
        row.visible = false;
    return TreeEditResult::done(rows);
}

TreeEditResult TreeEditor::removePermanently(DbConnection &db, const QStringList &ids)
{
    // Hidden rows below go too: left behind they would hang under whatever node later gets the
    // freed code.
    NodeStore store(db);
    const QList<NodeRow> rows = withSubtrees(store, ids, true);
    if (rows.isEmpty())
        return TreeEditResult::failed(notFound(ids.join(u',')));
    DbTransaction transaction(db);
    for (const NodeRow &row : rows) {
        // A node's per-table rows are removed before its main row; only a failure on the main row
        // stops the command.
        NodeRows::remove(db, row.id);
        if (!store.remove(row.id))
            return TreeEditResult::failed(db.lastError());
    }
    if (!transaction.commit())
        return TreeEditResult::failed(db.lastError());
    return TreeEditResult::done(rows);
}

TreeEditResult TreeEditor::changeKind(DbConnection &db, const QString &id, NodeKind newKind)
{
    NodeStore store(db);
    std::optional<NodeRow> row = store.row(id);
    if (!row)
        return TreeEditResult::failed(notFound(id));
    // The rules: a node may become a directory only at the top level or under a directory. It may
    // become a template when all its children are tables, or, having none, when it sits under a
    // directory. Any childless node may become a table.
    const QList<NodeKind> children = store.childKinds(row->idxCode);
    // For a top-level node no parent kind is looked up; the top level counts as a directory.
    const bool underDirectory =
        row->isTopLevel() || store.kindAtCode(row->siblingPrefix()) == NodeKind::Directory;
    bool allowed = false;
    switch (newKind) {
    case NodeKind::Directory:
        allowed = underDirectory;
        break;
    case NodeKind::Template:
        allowed = children.isEmpty() ? underDirectory
                                     : std::all_of(children.cbegin(), children.cend(),
                                                   [](NodeKind kind) { return kind == NodeKind::Table; });
        break;
    case NodeKind::Table:
        // Children rule out a table before anything else, with a status of their own so that the
        // caller can warn.
        if (!children.isEmpty())
            return {Status::HasChildren, {}, {}};
        allowed = true;
        break;
    }
    if (!allowed)
        return TreeEditResult::notAllowed();
    if (!store.setKind(row->id, newKind))
        return TreeEditResult::failed(db.lastError());
    row->kind = newKind;
    return TreeEditResult::done({*row});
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
    NodeStore store(db);
    const std::optional<NodeRow> moving = store.row(id);
    if (!moving)
        return TreeEditResult::failed(notFound(id));
    // The neighbour is the sibling before (up) or after the node; when there is none, the node is
    // already first or last.
    const QString siblingId = store.neighbour(moving->idxCode, up);
    if (siblingId.isEmpty())
        return TreeEditResult::notAllowed();
    const std::optional<NodeRow> sibling = store.row(siblingId);
    if (!sibling)
        return TreeEditResult::failed(db.lastError());

    const QString a = moving->idxCode;
    const QString b = sibling->idxCode;
    // Both subtrees are read before anything is written: afterwards the codes overlap. Hidden
    // nodes move too; left behind they would turn up under the other node when shown again.
    const QList<NodeRow> belowA = store.below(a, true);
    const QList<NodeRow> belowB = store.below(b, true);

    QList<NodeRow> changed;
    DbTransaction transaction(db);
    const auto swap = [&](NodeRow node, const QString &code, const QList<NodeRow> &below) {
        // The order is the last level of the new code: 001003 gives 3.
        if (!store.setCodeAndOrder(node.id, code, code.right(PositionCode::DigitsPerLevel).toInt()))
            return false;
        node.idxCode = code;
        changed << node;
        for (NodeRow child : below) {
            // Sibling codes have the same length, so the new code replaces the old prefix exactly.
            // With a = 001002 and b = 001003, 001002005 becomes 001003005 and 001003001 becomes
            // 001002001.
            child.idxCode = code + child.idxCode.mid(code.size());
            if (!store.setCode(child.id, child.idxCode))
                return false;
            changed << child;
        }
        return true;
    };
    // Rows are written by identifier from the lists read earlier, so the moment when both subtrees
    // hold b's codes does no harm.
    if (!swap(*moving, b, belowA) || !swap(*sibling, a, belowB) || !transaction.commit())
        return TreeEditResult::failed(db.lastError());
    return TreeEditResult::done(changed);
}

TreeEditResult TreeEditor::paste(DbConnection &db, const QStringList &sourceIds, const QString &targetId)
{
    NodeStore store(db);
    const std::optional<NodeRow> target = store.row(targetId);
    if (!target)
        return TreeEditResult::failed(notFound(targetId));
    QString parentId;
    QString prefix;
    // A directory target takes the pasted nodes as its last children, a template target takes them
    // as its siblings, and any other target is refused.
    if (target->kind == NodeKind::Directory) {
        parentId = target->id;
        prefix = target->idxCode;
    } else if (target->kind == NodeKind::Template) {
        parentId = target->siblingParentId();
        prefix = target->siblingPrefix();
    } else {
        return TreeEditResult::notAllowed();
    }

    // Of the per-table rows, only those in zl_CellInfo and zl_AutoCADInfo go with a pasted node.
    QList<NodeRows::OwnedTable> pastedTables;
    for (const NodeRows::OwnedTable &owned : NodeRows::copiedTables()) {
        if (owned.table == QLatin1String("zl_CellInfo") || owned.table == QLatin1String("zl_AutoCADInfo"))
            pastedTables << owned;
    }

    QList<NodeRow> pasted;
    QString error;
    for (const QString &sourceId : sourceIds) {
        const std::optional<NodeRow> source = store.row(sourceId);
        if (!source) {
            // A missing source is recorded and skipped; the remaining sources are still pasted.
            error = notFound(sourceId);
            continue;
        }
        DbTransaction transaction(db);
        // The copy keeps the source's name, kind and other values; only the identifier, parent,
        // order, code and visibility are replaced.
        NodeRow row = *source;
        int order = 0;
        // When no child code can be had, the loop stops, as the later sources would not get one
        // either.
        if (!store.nextChild(parentId, prefix, &order, &row.idxCode, &error))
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
        // A failed copy leaves its transaction uncommitted, and the loop moves on with the error
        // kept.
        if (!store.copyRow(source->id, replaced, &error) ||
            !NodeRows::copy(db, pastedTables, source->id, row.id, &error))
            continue;
        if (!transaction.commit()) {
            error = db.lastError();
            continue;
        }
        pasted << row;
    }
    // Example: three sources where one fails give done with two rows; only when none is pasted is
    // the last error returned. An empty source list gives done with no rows.
    if (pasted.isEmpty() && !sourceIds.isEmpty())
        return TreeEditResult::failed(error);
    return TreeEditResult::done(pasted);
}

QList<NodeRow> TreeEditor::findByName(const DbConnection &db, const QString &text)
{
    QList<NodeRow> rows;
    // Blank text runs no search and returns no rows.
    if (text.trimmed().isEmpty())
        return rows;
    const NodeStore store(db);
    // Each match is read again by identifier, and one that is no longer found is left out.
    for (const QString &id : store.idsWithNameLike(text))
        if (const std::optional<NodeRow> row = store.row(id))
            rows << *row;
    return rows;
}

} // namespace tessel
