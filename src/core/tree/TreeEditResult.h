#pragma once

#include "core/store/NodeRow.h"

#include <QList>
#include <QString>

namespace tessel {

/**
 * What a tree command did. The caller updates its tree only when ok(): `nodes` then holds the rows
 * the command created or whose values changed (with id, idxCode, name, kind, parentId, code and
 * flag filled; `parent` and `level` are not meaningful outside a loaded list).
 */
struct TreeEditResult
{
    enum class Status {
        Done,        // the database was changed as asked
        NotAllowed,  // the command does not apply here (structure rules, no sibling, ...); nothing changed
        HasChildren, // a node with children cannot become a table; the caller warns the user
        Failed,      // a statement failed; nothing changed, `error` says why
    };

    Status status = Status::Failed;
    QString error;
    QList<NodeRow> nodes;

    bool ok() const { return status == Status::Done; }

    static TreeEditResult done(QList<NodeRow> nodes = {}) { return {Status::Done, {}, std::move(nodes)}; }
    static TreeEditResult notAllowed() { return {Status::NotAllowed, {}, {}}; }
    static TreeEditResult failed(QString error) { return {Status::Failed, std::move(error), {}}; }
};

} // namespace tessel
