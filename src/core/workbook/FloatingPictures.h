#pragma once

#include <QByteArray>

class QImage;

namespace tessel {

class Workbook;

/**
 * The rule for a picture that floats over a sheet at a cell (pasted or inserted pictures, seals
 * and signatures): it is anchored at the cell's top-left corner, keeps the picture's own pixel
 * size (a screenshot `grow`s one pixel each way) and is named "img" followed by its image index. Both functions are undoable edits of the
 * workbook; use them rather than building a FloatingImage by hand.
 */
class FloatingPictures
{
public:
    // Floats the workbook's picture at imageIndex at (col, row); false when there is no such
    // picture, the cell is outside the sheet or the name is already taken.
    static bool place(Workbook &workbook, int sheet, int col, int row, int imageIndex, int grow = 0);
    // Adds the encoded picture to the workbook's image list and floats it at (col, row) as one
    // undo step; the new image index, or -1 (and the workbook unchanged) when the bytes are no
    // picture or it cannot be placed there.
    static int add(Workbook &workbook, int sheet, int col, int row, const QByteArray &bytes, int grow = 0);
    // The decoded picture, kept as PNG (the same pixels in a fraction of a bitmap's size), added
    // and floated as add() does; -1 for a null picture.
    static int addImage(Workbook &workbook, int sheet, int col, int row, const QImage &image, int grow = 0);

private:
    static bool canPlace(const Workbook &workbook, int sheet, int col, int row, int imageIndex);
};

} // namespace tessel
