#include "core/workbook/PrintJob.h"

#include "core/shell/Progress.h"
#include "core/workbook/SheetPaginator.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/WorkbookData.h"

#include <QPagedPaintDevice>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

struct PlannedPage
{
    int sheet;
    CellRange range;
};

void paintPage(QPainter &painter, const SheetPainter &sheetPainter, const PlannedPage &page,
               const PrintSettings &settings)
{
    const QPageLayout layout = SheetPaginator::pageLayout(settings);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // Device pixels per millimetre on the device.
    const double perMm = painter.device()->logicalDpiX() / 25.4;
    const double scale =
        painter.device()->logicalDpiX() / 96.0 * SheetPaginator::clampedScale(settings.scale);
    painter.save();
    // Pages are laid out in full-page mode: the origin is the paper's corner, margins are ours.
    painter.translate(margins.left() * perMm, margins.top() * perMm);
    painter.scale(scale, scale);
    sheetPainter.paint(&painter, page.sheet, page.range);
    painter.restore();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

PrintJob::PrintJob(QPagedPaintDevice *device) : m_device(device) {}

PrintJob::~PrintJob()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool PrintJob::startPage(const PrintSettings &settings, QString *error)
{
    m_device->setPageLayout(SheetPaginator::pageLayout(settings));
    if (!m_begun) {
        if (!m_painter.begin(m_device)) {
            m_failed = true;
            setError(error, u"cannot start printing (the output cannot be written)"_s);
            return false;
        }
        m_begun = true;
    } else if (!m_device->newPage()) {
        m_failed = true;
        setError(error, u"the printer refused a new page"_s);
        return false;
    }
    ++m_pages;
    return true;
}

bool PrintJob::add(const WorkbookData &data, const QList<int> &sheets, Progress *progress, QString *error)
{
    if (!m_device || m_failed || m_finished) {
        setError(error,
                 m_device ? u"the print job has already failed or ended"_s : u"no device to print on"_s);
        return false;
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
            setError(error, u"no sheet %1 in the workbook"_s.arg(sheet));
            return false;
        }
        const QList<CellRange> pages =
            SheetPaginator::pages(data.sheets[sheet], sheetPainter.geometry(sheet));
        if (pages.size() > SheetPaginator::MaxPages) {
            setError(error, u"the sheet \"%1\" would print more than %2 pages; nothing was printed"_s
                                .arg(data.sheets[sheet].label())
                                .arg(SheetPaginator::MaxPages));
            return false;
        }
        for (const CellRange &range : pages)
            plan.append({sheet, range});
    }
    // An empty document still gets a page; it takes the first sheet's paper.
    if (!m_blankSet && !order.isEmpty()) {
        m_blank = data.sheets[order.first()].printSettings();
        m_blankSet = true;
    }
    if (progress)
        progress->begin(QString(), int(plan.size()));
    for (const PlannedPage &page : std::as_const(plan)) {
        if (progress && progress->cancelled()) {
            progress->end();
            setError(error, u"cancelled"_s);
            return false;
        }
        const PrintSettings settings = data.sheets[page.sheet].printSettings();
        if (!startPage(settings, error)) {
            if (progress)
                progress->end();
            return false;
        }
        paintPage(m_painter, sheetPainter, page, settings);
        if (progress)
            progress->step();
    }
    if (progress)
        progress->end();
    return true;
}

PrintJob::Result PrintJob::finish()
{
    Result result;
    if (m_finished || !m_device) {
        result.error = u"the print job has already ended"_s;
        return result;
    }
    m_finished = true;
    if (!m_begun && !m_failed) {
        m_device->setPageLayout(SheetPaginator::pageLayout(m_blank));
        if (!m_painter.begin(m_device)) {
            result.error = u"cannot start printing (the output cannot be written)"_s;
            return result;
        }
        m_begun = true;
    }
    const bool ended = m_painter.isActive() ? m_painter.end() : false;
    result.pageCount = std::max(1, m_pages);
    result.ok = ended && !m_failed;
    if (!result.ok)
        result.error = u"the output could not be completed"_s;
    return result;
}

} // namespace tessel
