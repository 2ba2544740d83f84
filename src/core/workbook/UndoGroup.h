#pragma once

#include "core/workbook/Workbook.h"

#include <QUndoStack>

namespace tessel {

/**
 * Makes the workbook changes of its lifetime one undo step (a macro of the workbook's undo
 * stack), however the scope is left.
 */
class UndoGroup
{
public:
    UndoGroup(Workbook &workbook, const QString &text) : m_stack(workbook.undoStack())
    {
        m_stack->beginMacro(text);
    }
    ~UndoGroup() { m_stack->endMacro(); }
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;

private:
    QUndoStack *m_stack;
};

} // namespace tessel
