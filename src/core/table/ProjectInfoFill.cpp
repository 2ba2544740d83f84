/*
 * Substitutes project-information values into cells whose notes name a field. values() builds one
 * hash keyed by both field name and identifier, and noteCells() lists candidate cells sheet by
 * sheet. apply() walks those cells in step with the sheets and writes a value when it differs from
 * the cell's text or when the cell has a formula. The overloads that take a connection read the
 * values once and then run the same walk.
 */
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
    // Each row can add two keys: its name and its identifier.
    map.reserve(rows.size() * 2);
    for (const ProjectInfoItem &row : rows) {
        // Names and identifiers share one hash, so whichever key is seen first wins, whether it
        // came as a name or an identifier: rows {name A, value 1} and {name A, value 2} give A →
        // 1.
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

QList<ProjectInfoFill::NoteCell> ProjectInfoFill::noteCells(const Workbook &workbook)
{
    QList<NoteCell> cells;
    for (int s = 0; s < workbook.sheetCount(); ++s)
        for (const CellPos &pos : workbook.sheet(s).usedCells())
            if (CellNote::isSubstitutable(workbook.cell(s, pos.col, pos.row).note))
                cells.append({s, pos});
    return cells;
}

int ProjectInfoFill::apply(Workbook &workbook, const Values &values)
{
    // With no values nothing can match, so the sheets are not searched for notes.
    return apply(workbook, values, values.isEmpty() ? QList<NoteCell>() : noteCells(workbook));
}

int ProjectInfoFill::apply(Workbook &workbook, const Values &values, const QList<NoteCell> &cells)
{
    int written = 0;
    qsizetype next = 0;
    for (int s = 0; s < workbook.sheetCount(); ++s) {
        workbook.setCurrentSheet(s);
        // cells must be in ascending sheet order, as noteCells() gives them. Each sheet consumes
        // the entries with sheet ≤ s, and an entry for a sheet beyond sheetCount() is never
        // reached.
        for (; next < cells.size() && cells.at(next).sheet <= s; ++next) {
            const NoteCell &place = cells.at(next);
            // Positions may come from another decoding of the same document, so each one is
            // checked against this workbook and its note is read again.
            if (place.sheet != s || !workbook.sheet(s).isValidCell(place.pos.col, place.pos.row))
                continue;
            const Cell &cell = workbook.cell(s, place.pos.col, place.pos.row);
            if (!CellNote::isSubstitutable(cell.note))
                continue;
            auto it = values.constFind(cell.note);
            // ProjectValues::read() upper-cases identifiers, so a note with a lower-case
            // identifier matches on this second lookup.
            if (it == values.cend())
                it = values.constFind(cell.note.toUpper());
            // A cell with a formula is written even when its text already equals the value.
            if (it == values.cend() || (cell.text == *it && !cell.hasFormula()))
                continue;
            // Counted only when setCellText() reports success.
            if (workbook.setCellText(s, place.pos.col, place.pos.row, *it))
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
