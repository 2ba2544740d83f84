#pragma once

#include <QByteArray>
#include <QList>

namespace tessel {

/**
 * The pictures of a BIFF8 workbook, from its OfficeArt (Escher) drawing records: the blip store of
 * the drawing group (MSODRAWINGGROUP with its CONTINUE records: one BSE per picture, the picture
 * embedded in it) and, per sheet, the shapes of its MSODRAWING records, each with the blip it
 * shows and its client anchor (two cells plus offsets in 1/1024 of a column and 1/256 of a row).
 * PNG and JPEG blips are kept as their file bytes, DIB blips become BMP files; metafiles are not
 * read (Qt cannot draw them). Every length is checked against its container, so a damaged record
 * ends the reading of that stream with what was found so far. Stateless.
 */
class BiffDrawings
{
public:
    struct Anchor
    {
        int blip = 0; // 1-based index into the blip store
        int col1 = 0; // 0-based, as stored
        int dx1 = 0;  // 1/1024 of the column's width
        int row1 = 0;
        int dy1 = 0; // 1/256 of the row's height
        int col2 = 0;
        int dx2 = 0;
        int row2 = 0;
        int dy2 = 0;
    };

    // Picture files of the blip store in store order; an empty entry for a blip not read.
    static QList<QByteArray> blipStore(const QByteArray &drawingGroup);
    // The picture shapes of one sheet's drawing stream, in drawing order.
    static QList<Anchor> pictures(const QByteArray &sheetDrawing);
};

} // namespace tessel
