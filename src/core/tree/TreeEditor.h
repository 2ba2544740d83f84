#pragma once

#include "core/tree/TreeEditResult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel {

class DbConnection;

/**
 * The commands of the document tree that change its structure: new directory and blank template,
 * rename, hidden and permanent delete, change of node type, move up and down, paste of copied
 * nodes, and the search by name. Each command is one transaction on the project connection: it
 * either changes everything it reports or nothing. Names are always bound values, so any text a
 * user types (quotation marks included) is stored as typed.
 *
 * Nodes are addressed by identifier (main_ManagerInfoID). The caller updates its tree from the
 * returned rows only when the result is ok(); it shows the messages itself (e.g. the warning
 * "有子节点不能修改成表格类型" for HasChildren, "修改成功" after a type change).
 */
class TreeEditor
{
public:
    // A directory named `name` as the last child of directory `parentId`, or as the last
    // top-level node when `parentId` is empty. Hidden siblings count for the new order, so a
    // deleted node's code is never reused. NotAllowed when the parent is not a directory.
    static TreeEditResult newDirectory(DbConnection &db, const QString &parentId, const QString &name);
    // A blank template under directory `directoryId`; its document is the content of
    // `documentPath` ("Back.cll" of the special-picture folder) when that file exists, else empty.
    static TreeEditResult newTemplate(DbConnection &db, const QString &directoryId, const QString &name,
                                      const QString &documentPath);
    // The result holds the renamed row.
    static TreeEditResult rename(DbConnection &db, const QString &id, const QString &name);

    // Hides each listed node together with every node below it (the "删除表格" delete). The
    // rows stay; the next open purges hidden tables. The result lists the nodes now hidden.
    static TreeEditResult hide(DbConnection &db, const QStringList &ids);
    // Deletes each listed node and every node below it for good ("删除表格(不可恢复)"),
    // together with their bindings, drawings and evaluation rows.
    static TreeEditResult removePermanently(DbConnection &db, const QStringList &ids);

    // Changes the node's kind when the new kind
    // keeps the structure rules: a directory is top-level or under a directory; a template has
    // only tables as children, or has none and is top-level or under a directory; a table has no
    // children (HasChildren otherwise). Other refusals are NotAllowed.
    static TreeEditResult changeKind(DbConnection &db, const QString &id, NodeKind newKind);

    // Swaps the node with its previous (next) visible sibling: codes and orders are exchanged and
    // the visible nodes below each get the new prefix; hidden nodes below keep their codes.
    // NotAllowed for the first (last) child. The result holds every row whose code changed.
    static TreeEditResult moveUp(DbConnection &db, const QString &id);
    static TreeEditResult moveDown(DbConnection &db, const QString &id);

    // Pastes copies of `sourceIds` (in order) beside template `targetId` or into directory
    // `targetId`; NotAllowed onto a table. Each copy takes the whole row (document included) and
    // the source's bindings and drawings, none of its evaluation rows; each gets its own
    // transaction, so a failing source is skipped. Failed only when nothing could be pasted.
    // The result lists the new rows in order (the GUI focuses the last).
    static TreeEditResult paste(DbConnection &db, const QStringList &sourceIds, const QString &targetId);

    // Visible nodes whose name contains `text` (SQL LIKE, case-insensitive for Latin letters;
    // "%" and "_" typed by the user act as wildcards), in tree order. Empty when the trimmed
    // text is empty.
    static QList<NodeRow> findByName(const DbConnection &db, const QString &text);

private:
    static TreeEditResult insertNode(DbConnection &db, const QString &parentId, const QString &name,
                                     NodeKind kind, const QString &documentPath);
    static TreeEditResult move(DbConnection &db, const QString &id, bool up);
};

} // namespace tessel
