#pragma once

#include "core/workbook/Sheet.h"

#include <QList>
#include <QUndoCommand>

namespace tessel {

class Workbook;

/**
 * Undo step for inserting, deleting or appending sheets: the sheet list and the current sheet
 * before and after. Built by Workbook.
 */
class ReplaceSheetListCommand : public QUndoCommand
{
public:
    ReplaceSheetListCommand(Workbook *workbook, QList<Sheet> before, int currentBefore, QList<Sheet> after,
                            int currentAfter, const QString &text);

    void redo() override { apply(m_after, m_currentAfter); }
    void undo() override { apply(m_before, m_currentBefore); }

private:
    void apply(const QList<Sheet> &sheets, int current);

    Workbook *m_workbook;
    QList<Sheet> m_before;
    int m_currentBefore;
    QList<Sheet> m_after;
    int m_currentAfter;
};

} // namespace tessel
