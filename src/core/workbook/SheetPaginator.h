#pragma once

#include "core/workbook/CellRange.h"
#include "core/workbook/PrintSettings.h"

#include <QList>
#include <QPageLayout>
#include <QSizeF>

#include <optional>

namespace tessel {

class Sheet;
class SheetGeometry;

/**
 * Splits a sheet into printed pages by its print settings: paper size, orientation, margins
 * (0.1 mm) and scale (clamped to 0.5-2). The printed part runs from cell (1, 1) to the last row
 * and column that show something (text, picture, check box, back colour, border, merged range,
 * floating picture). Pages hold whole rows and columns, are cut before a merged range rather
 * than through it when the page can afford it, and come in print order: down, then across.
 * What counts as showing something is SheetExtent's rule, so a merge over empty cells adds no
 * pages. A sheet prints at most MaxPages pages: pages() stops listing after one more, and
 * SheetPrinter refuses such a sheet with a clear message, so no small file makes a printer or
 * exporter work for minutes. Cost: one pass over the stored cells and merges, then linear in
 * the rows and columns of the printed part. Stateless; the painter draws each page's range.
 */
class SheetPaginator
{
public:
    static constexpr double MinScale = 0.5;
    static constexpr double MaxScale = 2.0;
    static constexpr int MaxPages = 1000;

    static double clampedScale(double scale);
    // Paper (PaperSize codes), orientation and margins of the settings.
    static QPageLayout pageLayout(const PrintSettings &settings);
    // The room for cells on one page, in sheet pixels before scaling (bigger at scale 0.5).
    static QSizeF contentSize(const PrintSettings &settings);

    // The printed part, or nothing for a sheet that shows nothing.
    static std::optional<CellRange> printArea(const Sheet &sheet, const SheetGeometry &geometry);
    // The pages in print order; none for a sheet that shows nothing. At most MaxPages + 1.
    static QList<CellRange> pages(const Sheet &sheet, const SheetGeometry &geometry);
};

} // namespace tessel
