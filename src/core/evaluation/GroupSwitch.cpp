/*
 * Reads and enforces the group switch of standard-set rows. isActive() lets generation and
 * evaluation skip rows whose check box or drop-down says the group was not inspected.
 * keepOneTicked() makes the ticked check boxes of one switch row behave as a single choice.
 */
#include "core/evaluation/GroupSwitch.h"

#include "core/evaluation/StandardSetRow.h"
#include "core/evaluation/StandardSetStore.h"
#include "core/workbook/Workbook.h"

namespace tessel {

namespace {
const QString Tick = QStringLiteral("√");
}

// With no switch configured (row or column ≤ 0) or a switch cell outside the sheet, the row counts
// as active.
bool GroupSwitch::isActive(const Workbook &workbook, const StandardSetRow &row)
{
    const int sheet = row.sheet.value_or(0);
    const int groupRow = row.groupRow.value_or(0);
    const int groupCol = row.groupCol.value_or(0);
    if (groupRow <= 0 || groupCol <= 0 || !workbook.isValidSheet(sheet) ||
        !workbook.sheet(sheet).isValidCell(groupCol, groupRow))
        return true;
    const Cell &cell = workbook.cell(sheet, groupCol, groupRow);
    if (cell.controlKind == Cell::ControlCheckBox)
        return cell.text == Tick;
    if (cell.controlKind == Cell::ControlDropDown)
        return cell.number() != 0;
    return true;
}

int GroupSwitch::keepOneTicked(const DbConnection &db, Workbook &workbook, const QString &nodeId, int sheet,
                               int col, int row)
{
    // Only a check box that has just become ticked triggers anything; unticking never changes
    // other boxes.
    if (!workbook.isValidSheet(sheet) || !workbook.sheet(sheet).isValidCell(col, row))
        return 0;
    const Cell &changed = workbook.cell(sheet, col, row);
    if (changed.controlKind != Cell::ControlCheckBox || changed.text != Tick)
        return 0;
    QList<StandardSetRow> rows;
    if (!StandardSetStore(db).load(nodeId, rows))
        return 0;
    // The row is treated as a switch row only when a standard-set row of this node names it as its
    // group row on this sheet.
    const bool switchRow = std::any_of(rows.cbegin(), rows.cend(), [&](const StandardSetRow &r) {
        return r.sheet.value_or(0) == sheet && r.groupRow.value_or(0) == row;
    });
    if (!switchRow)
        return 0;
    QList<int> others;
    // The scan starts at column 1, so column 0 is never cleared.
    for (int c = 1; c < workbook.colCount(sheet); ++c) {
        const Cell &cell = workbook.cell(sheet, c, row);
        if (c != col && cell.controlKind == Cell::ControlCheckBox && cell.text == Tick)
            others << c;
    }
    if (others.isEmpty())
        return 0;
    // The boxes are emptied inside one macro, so a single undo restores all of them together.
    workbook.undoStack()->beginMacro(QStringLiteral("选择一组"));
    for (int c : std::as_const(others))
        workbook.setCellText(sheet, c, row, QString());
    workbook.undoStack()->endMacro();
    return int(others.size());
}

} // namespace tessel
