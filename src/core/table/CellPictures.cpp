/*
 * Places pictures in a workbook for the table editor. Cell pictures go through setPicture, which
 * pairs an image index with a sizing style and an alignment. Floating pictures go through
 * addFloating. Each command first adds the bytes or file to the workbook to get an index, then
 * attaches it inside an UndoGroup named for the command. editInPaintProgram sends the picture
 * through a scratch file and an external program before the same attach step.
 */
#include "core/table/CellPictures.h"

#include "core/shell/Prompter.h"
#include "core/table/ExternalTools.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/UndoGroup.h"
#include "core/workbook/Workbook.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace tessel {

namespace {

// Fills the cell's picture record; the workbook's answer becomes the command's result.
bool setPicture(Workbook &workbook, int sheet, CellPos at, int index, int style, int horizontal, int vertical)
{
    CellImage image;
    image.index = index;
    image.style = style;
    image.horizontal = horizontal;
    image.vertical = vertical;
    return workbook.setCellImage(sheet, at.col, at.row, image);
}

} // namespace

bool CellPictures::addFloating(Workbook &workbook, int sheet, CellPos at, int imageIndex, int extra)
{
    // A negative index, which is how a failed addImage shows up here, adds no floating picture.
    if (imageIndex < 0)
        return false;
    const QImage picture = workbook.image(imageIndex);
    FloatingImage floating;
    // The name comes from the index, e.g. image 3 gives "img3"; two floats of the same image get
    // the same name.
    floating.name = QStringLiteral("img%1").arg(imageIndex);
    floating.imageIndex = imageIndex;
    floating.col = at.col;
    floating.row = at.row;
    // Example: a 200 × 100 picture with extra 10 gets a 210 × 110 frame.
    floating.width = picture.width() + extra;
    floating.height = picture.height() + extra;
    return workbook.addFloatingImage(sheet, floating);
}

bool CellPictures::addFloatingImage(Workbook &workbook, int sheet, CellPos at, const QImage &image, int extra)
{
    if (image.isNull())
        return false;
    QByteArray bytes;
    // The image is encoded to PNG in memory; a failed encode returns before any undo step is
    // opened.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    // The undo group covers both the image addition and the floating picture.
    UndoGroup step(workbook, QStringLiteral("浮动图片"));
    return addFloating(workbook, sheet, at, workbook.addImage(bytes), extra);
}

int CellPictures::clearFloating(Workbook &workbook, int sheet)
{
    // The names are read before any delete, and the count includes only deletes that succeeded.
    const QStringList names = workbook.floatingImageNames(sheet);
    UndoGroup step(workbook, QStringLiteral("清除浮动图片"));
    int removed = 0;
    for (const QString &name : names)
        removed += workbook.deleteFloatingImage(sheet, name) ? 1 : 0;
    return removed;
}

bool CellPictures::setSymbol(Workbook &workbook, int sheet, CellPos at, const QString &path)
{
    // Only an existing regular file passes here; a file that is no picture fails at addImageFile,
    // whose negative index makes the call false.
    if (!QFileInfo(path).isFile())
        return false;
    UndoGroup step(workbook, QStringLiteral("图片"));
    const int index = workbook.addImageFile(path);
    return index >= 0 &&
           setPicture(workbook, sheet, at, index, CellImage::Fit, CellImage::Center, CellImage::Center);
}

bool CellPictures::insertFitted(Workbook &workbook, int sheet, const CellRange &range, const QString &path)
{
    // The file is decoded up front because the range is merged before the image is added; a
    // non-picture must not leave a merge behind.
    if (!QFileInfo(path).isFile() || QImage(path).isNull())
        return false;
    UndoGroup step(workbook, QStringLiteral("插入图片"));
    // The picture is anchored at the range's top-left cell.
    workbook.mergeCells(sheet, range);
    const int index = workbook.addImageFile(path);
    return index >= 0 && setPicture(workbook, sheet, range.topLeft(), index, CellImage::Fit,
                                    CellImage::Center, CellImage::Center);
}

bool CellPictures::setStrikeLine(Workbook &workbook, int sheet, CellPos at, const QImage &drawn)
{
    if (drawn.isNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    drawn.save(&buffer, "PNG");
    UndoGroup step(workbook, QStringLiteral("画删除线"));
    // The old picture is cleared inside the same undo step, so undoing removes the strike line and
    // brings the old picture back together.
    workbook.clearCellImage(sheet, at.col, at.row);
    const int index = workbook.addImage(bytes);
    // OriginalSize with Start/Start places the drawing unscaled from the top left, over the area
    // renderCell painted.
    return index >= 0 && setPicture(workbook, sheet, at, index, CellImage::OriginalSize, CellImage::Start,
                                    CellImage::Start);
}

QImage CellPictures::renderCell(const Workbook &workbook, int sheet, CellPos at)
{
    // The whole merged range holding the cell is rendered, so a cell inside a merge yields the
    // full merged area.
    const CellRange range = workbook.mergeRange(sheet, at.col, at.row);
    SheetPainter painter(workbook.data());
    const QRect area = painter.geometry(sheet).rangeRect(range);
    // expandedTo keeps each side at least 4 pixels, e.g. a 0 × 20 area becomes 4 × 20.
    QImage cell(area.size().expandedTo(QSize(4, 4)), QImage::Format_RGB32);
    // The white fill is the background wherever the painter draws nothing.
    cell.fill(Qt::white);
    QPainter p(&cell);
    painter.paint(&p, sheet, range);
    return cell;
}

bool CellPictures::editInPaintProgram(Workbook &workbook, int sheet, CellPos at, const QString &scratchFile,
                                      const ExternalTools &tools, const ProgramRunner &run,
                                      Prompter &prompter, bool *pictureAdded)
{
    const ExternalTools::Command paint = tools.paintProgram(scratchFile);
    if (!paint.isValid()) {
        prompter.warn(QStringLiteral("未找到画图程序"));
        return false;
    }
    // An old scratch file is removed so the program never opens a previous picture.
    QFile::remove(scratchFile);
    int index = workbook.cell(sheet, at.col, at.row).image.index;
    // A cell counts as blank when it has no image index or the index no longer names a workbook
    // image.
    const bool blank = index < 0 || !workbook.hasImage(index);
    if (blank) {
        QImage white(350, 170, QImage::Format_RGB32);
        white.fill(Qt::white);
        if (!white.save(scratchFile, "BMP"))
            return false;
    } else if (!workbook.saveImageToFile(index, scratchFile)) {
        return false;
    }
    // The scratch file is read back whatever the run returned, but it only counts when the run
    // succeeded and the file decodes.
    const bool ran = run(paint.program, paint.arguments);
    const QImage edited(scratchFile);
    bool changed = false;
    if (ran && !edited.isNull()) {
        UndoGroup step(workbook, QStringLiteral("画图程序"));
        // A blank cell gets a new fitted picture. An existing image is replaced under its own
        // index, so the cell's style and alignment stay.
        if (blank) {
            index = workbook.addImageFile(scratchFile);
            changed = index >= 0 && setPicture(workbook, sheet, at, index, CellImage::Fit, CellImage::Center,
                                               CellImage::Center);
        } else {
            changed = workbook.replaceImageFromFile(index, scratchFile);
        }
        // The cell counts as filled once it shows a picture.
        if (changed)
            workbook.setCellText(sheet, at.col, at.row, QStringLiteral(" "));
    }
    QFile::remove(scratchFile);
    // pictureAdded is true only when a new picture went into a blank cell, not when an existing
    // one was edited.
    if (pictureAdded)
        *pictureAdded = changed && blank;
    return changed;
}

} // namespace tessel
