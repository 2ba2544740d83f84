/*
 * Lists edited tables in two steps. The store returns each table row with its edit date in the
 * requested order, then AncestorChain::resolve fills all chains at once from the collected codes.
 * The caller's list is replaced only after both steps succeed.
 */
#include "core/tree/EditedTablesListing.h"

#include "core/store/NodeStore.h"
#include "core/tree/AncestorChain.h"

#include <QHash>

namespace tessel {

bool EditedTablesListing::list(const DbConnection &db, const QDate &from, const QDate &to, Order order,
                               QList<Row> *rows, QString *error)
{
    if (!from.isValid() || !to.isValid()) {
        if (error)
            *error = QStringLiteral("invalid date");
        return false;
    }
    const NodeStore store(db);
    QList<QPair<NodeRow, QString>> edited;
    if (!store.tablesEditedBetween(from, to,
                                   order == Order::NewestFirst ? NodeStore::EditOrder::NewestFirst
                                                               : NodeStore::EditOrder::ByCode,
                                   edited)) {
        if (error)
            *error = store.lastError();
        return false;
    }
    QList<Row> found;
    QStringList codes;
    for (const auto &[node, editDate] : edited) {
        Row row;
        row.editDate = editDate;
        row.name = node.name;
        row.id = node.id;
        row.parentId = node.parentId;
        row.idxCode = node.idxCode;
        row.type = storedNodeKind(node.kind);
        row.flag = node.flag;
        codes << row.idxCode;
        found << row;
    }
    QHash<QString, QString> chains;
    // A chain failure is reported through the same error and leaves `rows` as it was.
    if (!AncestorChain::resolve(db, codes, &chains, error))
        return false;
    for (Row &row : found)
        row.chain = chains.value(row.idxCode);
    *rows = found;
    return true;
}

} // namespace tessel
