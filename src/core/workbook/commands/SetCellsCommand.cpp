/*
 * Undo step that writes a stored list of cell changes onto one sheet, taking each cell's before or
 * after value, and reports the touched area once.
 */
#include "core/workbook/commands/SetCellsCommand.h"

#include "core/workbook/Workbook.h"

namespace tessel {

SetCellsCommand::SetCellsCommand(Workbook *workbook, int sheet, QList<Change> changes, const QString &text)
    : QUndoCommand(text), m_workbook(workbook), m_sheet(sheet), m_changes(std::move(changes))
{
    // Bounds are the smallest range around every changed position, computed once: changes at B2
    // and D5 give B2:D5.
    if (!m_changes.isEmpty()) {
        m_bounds = CellRange(m_changes.first().pos);
        for (const Change &c : std::as_const(m_changes))
            m_bounds = m_bounds.united(CellRange(c.pos));
    }
}

void SetCellsCommand::apply(bool forward)
{
    Sheet &sheet = m_workbook->mutableSheet(m_sheet);
    for (const Change &c : std::as_const(m_changes))
        sheet.setCell(c.pos.col, c.pos.row, forward ? c.after : c.before);
    // One notification after every cell is written, covering the precomputed bounds rather than
    // each cell.
    m_workbook->cellsEdited(m_sheet, m_bounds);
}

} // namespace tessel
