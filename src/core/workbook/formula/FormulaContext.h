#pragma once

#include "core/workbook/CellRange.h"
#include "core/workbook/formula/FormulaValue.h"

#include <functional>

namespace tessel {

/**
 * What a formula may read while it is evaluated: the values of the cells of its sheet. The
 * recalculation implements it over a Sheet and the results computed so far.
 */
class FormulaContext
{
public:
    virtual ~FormulaContext() = default;

    // False for cells outside the sheet's grid (references to them give #REF!).
    virtual bool isValidCell(int col, int row) const = 0;
    virtual FormulaValue value(int col, int row) const = 0;
    // Calls fn for every non-empty cell of the range, in no particular order.
    virtual void forEachValue(const CellRange &range,
                              const std::function<void(const FormulaValue &)> &fn) const = 0;
};

} // namespace tessel
