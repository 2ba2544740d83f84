#pragma once

#include <QString>

namespace tessel {

class DbConnection;
class Workbook;

/**
 * The bindings of a table's cells to library items: a row of zl_CellInfo per node and cell,
 * and the cell's note and colours in the workbook. Removing a binding touches only the row of
 * that node, so the same cell of every other table keeps its binding.
 */
class CellBindings
{
public:
    // How the cell looks once unbound: no back colour, or white (after the edit protection).
    enum class BackColour { None, White };

    // Deletes the node's row of that cell; when that succeeds, clears the note, makes the text
    // black and sets the back colour. False (and the cell unchanged) when the delete failed.
    static bool remove(DbConnection &db, Workbook &workbook, const QString &nodeId, int sheet, int col,
                       int row, BackColour back = BackColour::None);
};

} // namespace tessel
