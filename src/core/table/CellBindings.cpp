#include "core/table/CellBindings.h"

#include "core/store/DbConnection.h"
#include "core/workbook/Workbook.h"

namespace tessel {

bool CellBindings::remove(DbConnection &db, Workbook &workbook, const QString &nodeId, int sheet, int col,
                          int row, BackColour back)
{
    if (!db.execute(
            QStringLiteral("delete from zl_CellInfo where clif_ManagerInfoID = ? and clif_Col = ? and "
                           "clif_Row = ? and clif_Sheet = ?"),
            {nodeId, col, row, sheet}))
        return false;
    const int black = workbook.colorIndex(qRgb(0, 0, 0));
    const int backColour = back == BackColour::White ? workbook.colorIndex(qRgb(255, 255, 255)) : -1;
    return workbook.editCells(sheet, CellRange(col, row), QStringLiteral("取消单元格关联"), [&](Cell &c) {
        c.note.clear();
        c.format.textColor = black;
        c.format.backColor = backColour;
    });
}

} // namespace tessel
