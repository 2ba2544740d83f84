#pragma once

#include "core/workbook/CellPos.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tessel {

class DbConnection;
class Workbook;
struct ProjectInfoItem;

/**
 * The project-information substitution: every cell whose note names a project-information field
 * (by name or by identifier) gets the project's value of that field. Used when a table is shown,
 * printed or exported, and after the project's values were edited.
 *
 * The project's values are read once per workbook (values(), or apply() with the connection),
 * never once per cell. Notes with "{" are never filled; cells whose note matches nothing are left
 * alone; a cell that already shows the value is not written, so a table that shows the current
 * values is not changed by being looked at. Every sheet becomes current in turn and the last one
 * stays current.
 */
class ProjectInfoFill
{
public:
    using Values = QHash<QString, QString>;
    // A cell whose note may name a field.
    struct NoteCell
    {
        int sheet = 0;
        CellPos pos;
    };

    // Field name and field identifier → value, the first row (in prin_IOrder order) winning.
    // Empty when the values cannot be read.
    static Values values(const DbConnection &project);
    static Values values(const QList<ProjectInfoItem> &rows);
    // The cells of every sheet whose note may name a field (not empty, no "{"), row by row.
    static QList<NoteCell> noteCells(const Workbook &workbook);
    // The number of cells written.
    static int apply(Workbook &workbook, const Values &values);
    // The same over cells found by noteCells() on this workbook (or one decoded from the same
    // document), so that a document shown again is not walked again; each note is read afresh.
    static int apply(Workbook &workbook, const Values &values, const QList<NoteCell> &cells);
    static int apply(Workbook &workbook, const DbConnection &project);
};

} // namespace tessel
