#pragma once

#include "core/evaluation/GeneratedCells.h"
#include "core/evaluation/PdResultStore.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

#include <optional>

namespace tessel {

class DbConnection;

/**
 * The project rows a generation or evaluation run writes beside the workbook: the node's lot
 * verdicts (`zl_PdResult`, which the sub-item record reads) and its generated-cells mark. Pushed
 * into the run's undo step, so undoing the run takes them back with the cells and redoing it
 * puts them again; otherwise an undone run would leave a verdict the table no longer shows.
 */
class RunRecordsCommand : public QUndoCommand
{
public:
    struct State
    {
        std::optional<PdResult> result; // none: the node had no row
        QList<GeneratedCell> generated;
    };

    // The node's rows as they are now (a row that cannot be read counts as none).
    static State capture(const DbConnection &db, const QString &nodeId);

    RunRecordsCommand(DbConnection &db, const QString &nodeId, State before, State after);

    void undo() override;
    void redo() override;
    // Why the last undo or redo could not store the rows; empty when it did.
    QString lastError() const { return m_error; }

private:
    void apply(const State &state);

    DbConnection &m_db;
    QString m_nodeId;
    State m_before;
    State m_after;
    bool m_pushed = false; // the first redo is the run itself, already stored
    QString m_error;
};

} // namespace tessel
