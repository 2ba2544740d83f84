/*
 * Turns a name typed on the command line into a node and checks that it is a template or table,
 * writing the reason to stderr when it is not. templateOrTable only reads the node store, while
 * show resolves the name the same way and then lets the document decide, mapping its answer onto a
 * message.
 */
#include "CliNodes.h"

#include "CliVerb.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"

namespace tessel::cli::CliNodes {

std::optional<NodeRow> templateOrTable(const DbConnection &db, const QString &name, CliIo &io)
{
    const NodeStore store(db);
    const QString id = store.resolve(name);
    // An empty id from resolve means the name matched nothing, so row() is not consulted.
    const std::optional<NodeRow> node = id.isEmpty() ? std::nullopt : store.row(id);
    if (!node) {
        io.err(QStringLiteral("no such node: ") + name + u'\n');
        return std::nullopt;
    }
    if (node->kind != NodeKind::Template && node->kind != NodeKind::Table) {
        io.err(QStringLiteral("not a template or table: ") + name + u'\n');
        return std::nullopt;
    }
    return node;
}

bool show(ProjectDocument &document, const QString &name, CliIo &io)
{
    const QString id = NodeStore(document.session().connection()).resolve(name);
    if (id.isEmpty()) {
        io.err(QStringLiteral("no such node: ") + name + u'\n');
        return false;
    }
    switch (document.show(id)) {
    case ProjectDocument::Show::Shown:
        return true;
    case ProjectDocument::Show::Unreadable:
        io.err(QStringLiteral("the node's table cannot be read: ") + document.decodeError() + u'\n');
        return false;
    // Every Show value other than Shown and Unreadable is reported as the wrong kind of node.
    default:
        io.err(QStringLiteral("not a template or table: ") + name + u'\n');
        return false;
    }
}

} // namespace tessel::cli::CliNodes
