/*
 * Drives one QPainter over a paged device across several add calls. add first checks and paginates
 * every requested sheet into a plan. Then, for each page, startPage sets that page's layout and
 * either begins the painter (first page) or asks for a new page, and paintPage draws the cell
 * range. m_pages counts the pages started, m_drawn collects the texts SheetPainter records, and
 * m_failed and m_finished stop further adds. finish begins the painter with the remembered blank
 * settings if no page was ever started, then ends it.
 */
#include "core/workbook/PrintJob.h"

#include "core/shell/Progress.h"
#include "core/workbook/SheetPaginator.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/WorkbookData.h"

#include <QPagedPaintDevice>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// One page to paint: the sheet's index and the range of cells that falls on that page.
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
    // Sheet geometry is in 96-dpi units, so it is scaled to the device's dpi and then by the
    // sheet's clamped print scale; 1200 dpi at scale 1.0 gives 12.5.
    const double scale =
        painter.device()->logicalDpiX() / 96.0 * SheetPaginator::clampedScale(settings.scale);
    painter.save();
    // Pages are laid out in full-page mode: the origin is the paper's corner, margins are ours.
    painter.translate(margins.left() * perMm, margins.top() * perMm);
    // The translation is applied before the scale, so the margins stay in device pixels and the
    // print scale does not change them.
    painter.scale(scale, scale);
    sheetPainter.paint(&painter, page.sheet, page.range);
    // Restoring here hands the overlay a painter without this page's transform.
    painter.restore();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

// The device is only pointed to, not owned.
PrintJob::PrintJob(QPagedPaintDevice *device) : m_device(device) {}

PrintJob::~PrintJob()
{
    // A job dropped without calling finish() still ends the painter it began.
    if (m_painter.isActive())
        m_painter.end();
}

bool PrintJob::startPage(const PrintSettings &settings, QString *error)
{
    // The layout is set before begin() or newPage(), so each page takes its own sheet's paper,
    // orientation and margins.
    m_device->setPageLayout(SheetPaginator::pageLayout(settings));
    if (!m_begun) {
        if (!m_painter.begin(m_device)) {
            // Marks the job as failed, so later adds are refused and finish reports a failure.
            m_failed = true;
            setError(error, u"无法开始打印：打印机不可用或输出文件无法写入"_s);
            return false;
        }
        m_begun = true;
    } else if (!m_device->newPage()) {
        m_failed = true;
        setError(error, u"打印机拒绝了新的一页"_s);
        return false;
    }
    // Counts pages started; this is the count that overlay indices and pageCount() use.
    ++m_pages;
    return true;
}

bool PrintJob::add(const WorkbookData &data, const QList<int> &sheets, Progress *progress, QString *error)
{
    // A failed or finished job, or one with no device, accepts no more pages.
    if (!m_device || m_failed || m_finished) {
        setError(error, m_device ? u"打印任务已失败或已结束"_s : u"没有可打印的设备"_s);
        return false;
    }
    QList<int> order = sheets;
    if (order.isEmpty()) {
        for (int i = 0; i < data.sheets.size(); ++i)
            order.append(i);
    }
    SheetPainter sheetPainter(data);
    sheetPainter.recordText(&m_drawn);
    QList<PlannedPage> plan;
    // Every sheet is checked and paginated before anything is painted, so a bad index or an
    // oversized sheet fails the call with no page of this workbook printed.
    for (int sheet : std::as_const(order)) {
        if (sheet < 0 || sheet >= data.sheets.size()) {
            setError(error, u"工作簿中没有第 %1 个工作表"_s.arg(sheet + 1));
            return false;
        }
        const QList<CellRange> pages =
            SheetPaginator::pages(data.sheets[sheet], sheetPainter.geometry(sheet));
        if (pages.size() > SheetPaginator::MaxPages) {
            setError(error, u"工作表“%1”超过 %2 页，未打印"_s.arg(data.sheets[sheet].label())
                                .arg(SheetPaginator::MaxPages));
            return false;
        }
        for (const CellRange &range : pages)
            plan.append({sheet, range});
    }
    // An empty document still gets a page; it takes the first sheet's paper.
    if (!m_blankSet && !order.isEmpty()) {
        // Only the first add that names any sheet sets this, so a blank page takes the paper of
        // that call's first sheet.
        m_blank = data.sheets[order.first()].printSettings();
        m_blankSet = true;
    }
    if (progress)
        progress->begin(QString(), int(plan.size()));
    for (const PlannedPage &page : std::as_const(plan)) {
        // Cancellation is checked before each page. Pages already painted stay in the job, and the
        // job is not marked failed, so finish still completes the output.
        if (progress && progress->cancelled()) {
            progress->end();
            setError(error, u"已取消"_s);
            return false;
        }
        const PrintSettings settings = data.sheets[page.sheet].printSettings();
        if (!startPage(settings, error)) {
            if (progress)
                progress->end();
            return false;
        }
        paintPage(m_painter, sheetPainter, page, settings);
        if (m_overlay) {
            m_painter.save();
            // m_pages - 1 is this page's zero-based index within the whole job, counting the pages
            // from earlier add calls.
            m_overlay(m_painter, m_pages - 1, SheetPaginator::pageLayout(settings));
            m_painter.restore();
        }
        if (progress)
            progress->step();
    }
    if (progress)
        progress->end();
    return true;
}

bool PrintJob::addBlankPage(const PrintSettings &settings, QString *error)
{
    if (!m_device || m_failed || m_finished) {
        setError(error, m_device ? u"打印任务已失败或已结束"_s : u"没有可打印的设备"_s);
        return false;
    }
    return startPage(settings, error);
}

PrintJob::Result PrintJob::finish()
{
    Result result;
    // A second call to finish, or a job with no device, only reports an error.
    if (m_finished || !m_device) {
        result.error = u"打印任务已结束"_s;
        return result;
    }
    m_finished = true;
    // When no page was ever started, one page is begun with m_blank (the default settings if no
    // add named a sheet), so the output is never empty.
    if (!m_begun && !m_failed) {
        m_device->setPageLayout(SheetPaginator::pageLayout(m_blank));
        if (!m_painter.begin(m_device)) {
            result.error = u"无法开始打印：打印机不可用或输出文件无法写入"_s;
            return result;
        }
        m_begun = true;
    }
    // ended is false whenever the painter was not active, which makes the result a failure.
    const bool ended = m_painter.isActive() ? m_painter.end() : false;
    // At least one page is reported, which counts the blank page finish may have added.
    result.pageCount = std::max(1, m_pages);
    result.ok = ended && !m_failed;
    if (!result.ok)
        result.error = u"打印输出未能完成（打印机或文件写入失败）"_s;
    return result;
}

} // namespace tessel
