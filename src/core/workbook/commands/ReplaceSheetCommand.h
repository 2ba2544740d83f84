#pragma once

#include "core/workbook/Sheet.h"

#include <QUndoCommand>

namespace tessel {

class Workbook;

/**
 * Undo step that swaps one whole sheet between its state before and after a change: rows and
 * columns, sizes, merges, floating images, print settings, labels. Sheets share their containers
 * implicitly, so a change that leaves the cells alone costs no copy of them. Built by Workbook.
 */
class ReplaceSheetCommand : public QUndoCommand
{
public:
    ReplaceSheetCommand(Workbook *workbook, int sheet, Sheet before, Sheet after, const QString &text);

    void redo() override;
    void undo() override;

private:
    Workbook *m_workbook;
    int m_sheet;
    Sheet m_before;
    Sheet m_after;
};

} // namespace tessel
