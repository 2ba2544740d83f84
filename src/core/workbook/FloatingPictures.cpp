/*
 * Floats workbook pictures over sheet cells. canPlace() checks the sheet index, that the cell is
 * valid, and that the name "img" plus the image index is still free on that sheet. place() sizes a
 * FloatingImage from the stored picture and adds it. add() checks the bytes and the placement
 * before touching the workbook, then adds the image and places it inside one undo macro.
 * addImage() encodes a QImage as PNG and hands it to add().
 */
#include "core/workbook/FloatingPictures.h"

#include "core/workbook/FloatingImage.h"
#include "core/workbook/Workbook.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

QString floatingName(int imageIndex)
{
    return u"img%1"_s.arg(imageIndex);
}

} // namespace

bool FloatingPictures::canPlace(const Workbook &workbook, int sheet, int col, int row, int imageIndex)
{
    if (sheet < 0 || sheet >= workbook.sheetCount())
        return false;
    const Sheet &s = workbook.sheet(sheet);
    // The name comes from the image index, so one image can float at most once on each sheet.
    return s.isValidCell(col, row) && !s.floatingImage(floatingName(imageIndex));
}

bool FloatingPictures::place(Workbook &workbook, int sheet, int col, int row, int imageIndex, int grow)
{
    if (!workbook.hasImage(imageIndex) || !canPlace(workbook, sheet, col, row, imageIndex))
        return false;
    const QImage picture = workbook.image(imageIndex);
    if (picture.isNull())
        return false;
    FloatingImage floating;
    floating.name = floatingName(imageIndex);
    floating.imageIndex = imageIndex;
    floating.col = col;
    floating.row = row;
    // grow is added to both sides: a 100x40 picture with grow 1 becomes 101x41.
    floating.width = picture.width() + grow;
    floating.height = picture.height() + grow;
    return workbook.addFloatingImage(sheet, floating);
}

int FloatingPictures::add(Workbook &workbook, int sheet, int col, int row, const QByteArray &bytes, int grow)
{
    // Checked first so that a picture that cannot float never lands in the image list.
    const int index = workbook.imageCount();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!QImageReader(&buffer).canRead() || !canPlace(workbook, sheet, col, row, index))
        return -1;
    // The macro makes adding and placing a single undo step. If placing fails after the image was
    // added, undoing the macro removes the image again.
    workbook.undoStack()->beginMacro(u"添加浮动图片"_s);
    const int added = workbook.addImage(bytes);
    // place() runs only when addImage() succeeded.
    const bool placed = added >= 0 && place(workbook, sheet, col, row, added, grow);
    workbook.undoStack()->endMacro();
    if (!placed && added >= 0)
        workbook.undoStack()->undo();
    return placed ? added : -1;
}

int FloatingPictures::addImage(Workbook &workbook, int sheet, int col, int row, const QImage &image, int grow)
{
    if (image.isNull())
        return -1;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // If PNG encoding fails, -1 is returned before the workbook is touched.
    if (!image.save(&buffer, "PNG"))
        return -1;
    return add(workbook, sheet, col, row, bytes, grow);
}

} // namespace tessel
