/*
 * Runs every formula of a sheet through a fresh engine. Where the engine gives an error but the
 * cell's stored text is not an error, the formula is cleared and the cell keeps its text.
 */
#include "core/workbook/ForeignFormulaFilter.h"

#include "core/workbook/Sheet.h"
#include "core/workbook/formula/FormulaEngine.h"

namespace tessel {

int ForeignFormulaFilter::dropUncomputable(Sheet *sheet)
{
    // A sheet without formulas returns 0 without building an engine.
    if (sheet->formulaCells().isEmpty())
        return 0;
    FormulaEngine engine;
    const QHash<quint32, FormulaValue> results = engine.calculate(*sheet);
    int dropped = 0;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const CellPos pos = Sheet::position(it.key());
        Cell cell = sheet->cell(pos.col, pos.row);
        // An error the file itself shows (a cached #DIV/0!) is the formula's honest result.
        if (!it.value().isError() || FormulaValue::fromCellText(cell.text).isError() ||
            cell.text.startsWith(u'#'))
            continue;
        cell.formula.clear();
        sheet->setCell(pos.col, pos.row, cell);
        ++dropped;
    }
    return dropped;
}

} // namespace tessel
