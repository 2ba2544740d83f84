#pragma once

#include "core/workbook/CellRange.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessel {

struct Cell;
class Sheet;
class SheetGeometry;

/**
 * The part of a sheet that holds something, by one rule that printing, the exporters and the
 * readers share, so that a merge over empty cells never makes work.
 *
 * A cell holds something when it has text, a picture, a check box, a fill, a border or a
 * diagonal. The content area runs from (1, 1) to the last row and column of such cells and of
 * the floating pictures, widened by every merge whose first cell holds something, unless that
 * merge is oversized: more than MaxMergeCells cells. No form has such a merge; a damaged file
 * does (14 KB of .xls that say A1:IV49409, 12.7 million cells). Readers leave oversized merges
 * out and say so; printing and export cut them at the content area. Cost: one pass over the
 * stored cells, the merges and the floating pictures. Stateless.
 */
class SheetExtent
{
public:
    static constexpr qint64 MaxMergeCells = 10000;

    static bool holdsSomething(const Cell &cell);
    static bool isOversized(const CellRange &merge)
    {
        return qint64(merge.columnCount()) * merge.rowCount() > MaxMergeCells;
    }
    // The content area, or nothing for a sheet that holds nothing.
    static std::optional<CellRange> contentArea(const Sheet &sheet, const SheetGeometry &geometry);
    // The merge cut to the area; nothing when no part of it lies inside.
    static std::optional<CellRange> clipped(const CellRange &merge, const CellRange &area);

    // What a reader does with the merges it found on a sheet: more than Sheet::MaxMerges fail
    // (false and *error); oversized ones are taken out of *merges, each with a note for the user.
    // The note a reader leaves for a picture it cannot show (a metafile, a damaged image).
    static QString unreadablePictureNote(const QString &picture);
    static bool screenMerges(const QString &sheetLabel, QList<CellRange> *merges, QStringList *notes,
                             QString *error);
};

} // namespace tessel
