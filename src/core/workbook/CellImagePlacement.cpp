/*
 * Works out the rectangle a cell picture is drawn in. A Stretch picture fills the area. A Fit
 * picture is scaled by the smaller of the two ratios. Any other style keeps its own size. Each
 * axis is then aligned from the CellImage's horizontal and vertical choices.
 */
#include "core/workbook/CellImagePlacement.h"

#include <algorithm>

namespace tessel {

namespace {
// Offset along one axis. For example, start 10, room 100 and size 40 gives 70 for End and 40 for
// Center; an oversized picture gets a start before the area's edge.
double alignedStart(double start, double room, double size, int where)
{
    switch (where) {
    case CellImage::End:
        return start + room - size;
    case CellImage::Center:
        return start + (room - size) / 2;
    default:
        return start;
    }
}
} // namespace

QRectF CellImagePlacement::place(const QSizeF &imageSize, const QRectF &area, const CellImage &image)
{
    // Returning a null rectangle here also keeps the Fit division away from zero widths and
    // heights.
    if (imageSize.isEmpty() || area.isEmpty())
        return {};
    QSizeF size = imageSize;
    switch (image.style) {
    case CellImage::Stretch:
        return area;
    case CellImage::Fit: {
        // For example, a 200x100 picture in a 100x100 area scales by min(0.5, 1) to 100x50.
        const double scale = std::min(area.width() / imageSize.width(), area.height() / imageSize.height());
        size = imageSize * scale;
        break;
    }
    default:
        break;
    }
    return QRectF(alignedStart(area.left(), area.width(), size.width(), image.horizontal),
                  alignedStart(area.top(), area.height(), size.height(), image.vertical), size.width(),
                  size.height());
}

} // namespace tessel
