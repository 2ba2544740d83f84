/*
 * Undo step that swaps the workbook's whole sheet list and current-sheet index between two stored
 * snapshots, writing the workbook's data directly and notifying once.
 */
#include "core/workbook/commands/ReplaceSheetListCommand.h"

#include "core/workbook/Workbook.h"

namespace tessel {

ReplaceSheetListCommand::ReplaceSheetListCommand(Workbook *workbook, QList<Sheet> before, int currentBefore,
                                                 QList<Sheet> after, int currentAfter, const QString &text)
    : QUndoCommand(text), m_workbook(workbook), m_before(std::move(before)), m_currentBefore(currentBefore),
      m_after(std::move(after)), m_currentAfter(currentAfter)
{}

void ReplaceSheetListCommand::apply(const QList<Sheet> &sheets, int current)
{
    // List and current index are both set before the single notification, so a listener called
    // from it sees them in step.
    m_workbook->m_data.sheets = sheets;
    m_workbook->m_data.currentSheet = current;
    m_workbook->sheetListReplaced();
}

} // namespace tessel
