#pragma once

#include "core/workbook/Cell.h"
#include "core/workbook/CellRange.h"

#include <QList>
#include <QUndoCommand>

namespace tessel {

class Workbook;

/**
 * Undo step for cell edits on one sheet: the cells before and after, nothing else, so typing into
 * a huge sheet stays cheap. Built by Workbook; pushing it applies it.
 */
class SetCellsCommand : public QUndoCommand
{
public:
    struct Change
    {
        CellPos pos;
        Cell before;
        Cell after;
    };

    SetCellsCommand(Workbook *workbook, int sheet, QList<Change> changes, const QString &text);

    void redo() override { apply(true); }
    void undo() override { apply(false); }

private:
    void apply(bool forward);

    Workbook *m_workbook;
    int m_sheet;
    QList<Change> m_changes;
    CellRange m_bounds;
};

} // namespace tessel
