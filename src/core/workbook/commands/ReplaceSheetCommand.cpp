/*
 * Undo step that puts one whole sheet back to its before or after state by plain assignment, then
 * tells the workbook which sheet changed and whether its label differs.
 */
#include "core/workbook/commands/ReplaceSheetCommand.h"

#include "core/workbook/Workbook.h"

namespace tessel {

ReplaceSheetCommand::ReplaceSheetCommand(Workbook *workbook, int sheet, Sheet before, Sheet after,
                                         const QString &text)
    : QUndoCommand(text), m_workbook(workbook), m_sheet(sheet), m_before(std::move(before)),
      m_after(std::move(after))
{}

void ReplaceSheetCommand::redo()
{
    // The flag only compares the two stored labels, so redo and undo always report the same value
    // for one command.
    const bool relabelled = m_before.label() != m_after.label();
    m_workbook->mutableSheet(m_sheet) = m_after;
    m_workbook->sheetReplaced(m_sheet, relabelled);
}

void ReplaceSheetCommand::undo()
{
    const bool relabelled = m_before.label() != m_after.label();
    m_workbook->mutableSheet(m_sheet) = m_before;
    m_workbook->sheetReplaced(m_sheet, relabelled);
}

} // namespace tessel
