#include "core/table/ProjectInfoFill.h"

#include "core/store/DbConnection.h"
#include "core/store/ProjectWizard.h"
#include "core/table/CellNote.h"
#include "core/table/ProjectValues.h"
#include "core/workbook/Workbook.h"

namespace tessel {

ProjectInfoFill::Values ProjectInfoFill::values(const QList<ProjectInfoItem> &rows)
{
    Values map;
    map.reserve(rows.size() * 2);
    for (const ProjectInfoItem &row : rows) {
        if (!map.contains(row.name))
            map.insert(row.name, row.value);
        if (!row.id.isEmpty() && !map.contains(row.id))
            map.insert(row.id, row.value);
    }
    return map;
}

ProjectInfoFill::Values ProjectInfoFill::values(const DbConnection &project)
{
    return values(ProjectValues::read(project));
}

int ProjectInfoFill::apply(Workbook &workbook, const Values &values)
{
    int written = 0;
    for (int s = 0; s < workbook.sheetCount(); ++s) {
        workbook.setCurrentSheet(s);
        if (values.isEmpty())
            continue;
        for (const CellPos &pos : workbook.sheet(s).usedCells()) {
            const Cell &cell = workbook.cell(s, pos.col, pos.row);
            if (!CellNote::isSubstitutable(cell.note))
                continue;
            auto it = values.constFind(cell.note);
            if (it == values.cend())
                it = values.constFind(cell.note.toUpper());
            if (it == values.cend() || (cell.text == *it && !cell.hasFormula()))
                continue;
            if (workbook.setCellText(s, pos.col, pos.row, *it))
                ++written;
        }
    }
    return written;
}

int ProjectInfoFill::apply(Workbook &workbook, const DbConnection &project)
{
    return apply(workbook, values(project));
}

} // namespace tessel
