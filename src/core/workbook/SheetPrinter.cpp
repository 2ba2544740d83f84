#include "core/workbook/SheetPrinter.h"

#include "core/shell/Progress.h"
#include "core/workbook/SheetPaginator.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/WorkbookData.h"

#include <QPagedPaintDevice>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

struct PlannedPage
{
    int sheet;
    CellRange range;
};

// Device pixels per millimetre on the device.
double devicePixelsPerMm(const QPagedPaintDevice *device)
{
    return device->logicalDpiX() / 25.4;
}

void paintPage(QPainter &painter, const SheetPainter &sheetPainter, const PlannedPage &page,
               const PrintSettings &settings)
{
    const QPageLayout layout = SheetPaginator::pageLayout(settings);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    const double perMm = devicePixelsPerMm(static_cast<QPagedPaintDevice *>(painter.device()));
    const double scale =
        painter.device()->logicalDpiX() / 96.0 * SheetPaginator::clampedScale(settings.scale);
    painter.save();
    // Pages are laid out in full-page mode: the origin is the paper's corner, margins are ours.
    painter.translate(margins.left() * perMm, margins.top() * perMm);
    painter.scale(scale, scale);
    sheetPainter.paint(&painter, page.sheet, page.range);
    painter.restore();
}

} // namespace

SheetPrinter::Result SheetPrinter::print(QPagedPaintDevice *device, const WorkbookData &data,
                                         const QList<int> &sheets, Progress *progress)
{
    Result result;
    if (!device) {
        result.error = u"no device to print on"_s;
        return result;
    }
    QList<int> order = sheets;
    if (order.isEmpty()) {
        for (int i = 0; i < data.sheets.size(); ++i)
            order.append(i);
    }
    SheetPainter sheetPainter(data);
    QList<PlannedPage> plan;
    for (int sheet : std::as_const(order)) {
        if (sheet < 0 || sheet >= data.sheets.size()) {
            result.error = u"no sheet %1 in the workbook"_s.arg(sheet);
            return result;
        }
        const QList<CellRange> pages =
            SheetPaginator::pages(data.sheets[sheet], sheetPainter.geometry(sheet));
        if (pages.size() > SheetPaginator::MaxPages) {
            result.error = u"the sheet \"%1\" would print more than %2 pages; nothing was printed"_s
                               .arg(data.sheets[sheet].label())
                               .arg(SheetPaginator::MaxPages);
            return result;
        }
        for (const CellRange &range : pages)
            plan.append({sheet, range});
    }

    const PrintSettings blank =
        order.isEmpty() ? PrintSettings() : data.sheets[order.first()].printSettings();
    auto settingsOf = [&](int index) {
        return plan.isEmpty() ? blank : data.sheets[plan[index].sheet].printSettings();
    };

    device->setPageLayout(SheetPaginator::pageLayout(settingsOf(0)));
    QPainter painter;
    if (!painter.begin(device)) {
        result.error = u"cannot start printing (the output cannot be written)"_s;
        return result;
    }
    if (progress)
        progress->begin(QString(), int(plan.size()));
    for (int i = 0; i < plan.size(); ++i) {
        if (progress && progress->cancelled()) {
            painter.end();
            progress->end();
            result.error = u"cancelled"_s;
            return result;
        }
        if (i > 0) {
            device->setPageLayout(SheetPaginator::pageLayout(settingsOf(i)));
            device->newPage();
        }
        paintPage(painter, sheetPainter, plan[i], settingsOf(i));
        if (progress)
            progress->step();
    }
    const bool ended = painter.end();
    if (progress)
        progress->end();
    result.pageCount = std::max<int>(1, int(plan.size()));
    result.ok = ended;
    if (!ended)
        result.error = u"the output could not be completed"_s;
    return result;
}

} // namespace tessel
