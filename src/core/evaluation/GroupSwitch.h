#pragma once

#include <QString>

namespace tessel {

class DbConnection;
class Workbook;
struct StandardSetRow;

/**
 * The group switch of a standard-set row: a check-box or drop-down cell that says whether the
 * row's items were inspected. Generation and evaluation skip a switched-off row; in the editor the
 * check boxes of one switch row act as a choice of one group.
 */
class GroupSwitch
{
public:
    // False when the row's switch cell is a check box not reading "√", or a drop-down cell
    // holding 0; true otherwise (no switch included).
    static bool isActive(const Workbook &workbook, const StandardSetRow &row);

    // After the check box (col, row) of `sheet` changed: when it now reads "√" and one of the
    // node's standard-set rows has its group switches in that sheet row, every other ticked check
    // box of the row is emptied (one undo step). The number of boxes emptied.
    static int keepOneTicked(const DbConnection &db, Workbook &workbook, const QString &nodeId, int sheet,
                             int col, int row);
};

} // namespace tessel
