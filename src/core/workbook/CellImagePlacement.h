#pragma once

#include "core/workbook/CellImage.h"

#include <QRectF>
#include <QSizeF>

namespace tessel {

/**
 * Where a cell's picture lands inside its cell (or merged range): the one rule that the painter
 * and the exports share, so a picture sits in the same place on screen, in PDF and in Excel.
 * Sizes are sheet pixels; a picture's own size is its pixel size. Stateless.
 */
class CellImagePlacement
{
public:
    static QRectF place(const QSizeF &imageSize, const QRectF &area, const CellImage &image);
};

} // namespace tessel
