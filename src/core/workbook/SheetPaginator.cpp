#include "core/workbook/SheetPaginator.h"

#include "core/workbook/PaperSize.h"
#include "core/workbook/Sheet.h"
#include "core/workbook/SheetExtent.h"
#include "core/workbook/SheetGeometry.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace tessel {

namespace {

constexpr double PixelsPerMm = 96.0 / 25.4;

// Cuts lines first..last into pages of at most `room` pixels. A page ends at the last line that
// cuts no merged span, as long as that still fills half the page; spans that start the page or
// are larger than a page (a title across the whole form) are cut wherever the page ends.
QList<std::pair<int, int>> splitAxis(int first, int last, double room, const std::function<int(int)> &size,
                                     const QList<std::pair<int, int>> &spans)
{
    auto extent = [&](int a, int b) {
        double total = 0;
        for (int line = a; line <= b && total <= room; ++line)
            total += size(line);
        return total;
    };
    QList<std::pair<int, int>> pages;
    int start = first;
    while (start <= last) {
        double used = size(start);
        int end = start;
        while (end < last && used + size(end + 1) <= room)
            used += size(++end);
        if (end < last) {
            auto cuts = [&](int cut) {
                return std::any_of(spans.begin(), spans.end(), [&](const std::pair<int, int> &span) {
                    return span.first > start && span.first <= cut && span.second > cut &&
                           extent(span.first, span.second) <= room;
                });
            };
            double kept = used;
            for (int cut = end; cut > start && kept >= room / 2; kept -= size(cut), --cut) {
                if (!cuts(cut)) {
                    end = cut;
                    break;
                }
            }
        }
        pages.append({start, end});
        start = end + 1;
    }
    return pages;
}

} // namespace

double SheetPaginator::clampedScale(double scale)
{
    if (!(scale > 0))
        return 1.0;
    return std::clamp(scale, MinScale, MaxScale);
}

QPageLayout SheetPaginator::pageLayout(const PrintSettings &settings)
{
    const QPageSize pageSize = PaperSize::pageSize(settings.paperSize);
    const auto orientation =
        settings.orientation == PrintSettings::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    QSizeF paper = pageSize.size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        paper.transpose();
    // Margins that leave no room are cut back to a third of the paper each.
    auto margin = [](int tenths, double extent) { return std::clamp(tenths / 10.0, 0.0, extent / 3); };
    const QMarginsF margins(margin(settings.margins[PrintSettings::MarginLeft], paper.width()),
                            margin(settings.margins[PrintSettings::MarginTop], paper.height()),
                            margin(settings.margins[PrintSettings::MarginRight], paper.width()),
                            margin(settings.margins[PrintSettings::MarginBottom], paper.height()));
    QPageLayout layout(pageSize, orientation, margins, QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(margins);
    return layout;
}

QSizeF SheetPaginator::contentSize(const PrintSettings &settings)
{
    // The layouts are in full-page mode (the painter's origin is the paper's corner), so the
    // margins come off here rather than in paintRect().
    const QPageLayout layout = pageLayout(settings);
    const QRectF paint =
        layout.fullRect(QPageLayout::Millimeter).marginsRemoved(layout.margins(QPageLayout::Millimeter));
    return paint.size() * PixelsPerMm / clampedScale(settings.scale);
}

std::optional<CellRange> SheetPaginator::printArea(const Sheet &sheet, const SheetGeometry &geometry)
{
    return SheetExtent::contentArea(sheet, geometry);
}

QList<CellRange> SheetPaginator::pages(const Sheet &sheet, const SheetGeometry &geometry)
{
    const std::optional<CellRange> area = printArea(sheet, geometry);
    if (!area)
        return {};
    const QSizeF room = contentSize(sheet.printSettings());
    QList<std::pair<int, int>> colSpans;
    QList<std::pair<int, int>> rowSpans;
    for (const CellRange &merge : sheet.merges()) {
        if (const std::optional<CellRange> kept = SheetExtent::clipped(merge, *area)) {
            colSpans.append({kept->col1, kept->col2});
            rowSpans.append({kept->row1, kept->row2});
        }
    }
    const auto columns = splitAxis(
        area->col1, area->col2, room.width(), [&](int col) { return geometry.columnWidth(col); }, colSpans);
    const auto rows = splitAxis(
        area->row1, area->row2, room.height(), [&](int row) { return geometry.rowHeight(row); }, rowSpans);
    QList<CellRange> pages;
    for (const auto &[col1, col2] : columns) {
        for (const auto &[row1, row2] : rows) {
            pages.append(CellRange(col1, row1, col2, row2));
            if (pages.size() > MaxPages)
                return pages;
        }
    }
    return pages;
}

} // namespace tessel
