/*
 * An undo command that holds snapshots of a node's `zl_PdResult` row and generated-cells list from
 * before and after a run, and writes one of them back on undo or redo. `capture` builds a `State`,
 * and `apply` stores it in one transaction.
 */
#include "core/evaluation/RunRecordsCommand.h"

#include "core/store/DbConnection.h"

#include <QtDebug>

namespace tessel {

RunRecordsCommand::State RunRecordsCommand::capture(const DbConnection &db, const QString &nodeId)
{
    State state;
    PdResult result;
    // A failed read and a missing row both leave `result` empty, so applying this state deletes
    // the row.
    if (PdResultStore::read(db, nodeId, result))
        state.result = result;
    state.generated = GeneratedCells::cells(db, nodeId);
    return state;
}

RunRecordsCommand::RunRecordsCommand(DbConnection &db, const QString &nodeId, State before, State after)
    : m_db(db), m_nodeId(nodeId), m_before(std::move(before)), m_after(std::move(after))
{}

void RunRecordsCommand::undo()
{
    apply(m_before);
}

void RunRecordsCommand::redo()
{
    // `QUndoStack::push` calls `redo`, and that first call is skipped because the run already
    // stored the after state.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    apply(m_after);
}

void RunRecordsCommand::apply(const State &state)
{
    DbTransaction transaction(m_db);
    // A state without a result removes the row instead of writing an empty one. The cells are
    // replaced only if that first step succeeded.
    const bool ok = (state.result ? PdResultStore::write(m_db, m_nodeId, *state.result)
                                  : PdResultStore::remove(m_db, m_nodeId)) &&
                    GeneratedCells::replace(m_db, m_nodeId, state.generated) && transaction.commit();
    m_error = ok ? QString() : m_db.lastError();
    // An undo step cannot refuse; the table still undoes, and the verdict is set right by the
    // next evaluation of the table.
    if (!ok)
        qWarning("lot verdicts of %s not restored: %s", qPrintable(m_nodeId), qPrintable(m_error));
}

} // namespace tessel
