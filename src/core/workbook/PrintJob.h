#pragma once

#include "core/workbook/DrawnText.h"
#include "core/workbook/PrintSettings.h"

#include <QList>
#include <QPageLayout>
#include <QPainter>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace tessel {

class Progress;
struct WorkbookData;

/**
 * One print job on a paged device that any number of workbooks are added to in turn: a batch of
 * tables printed as one job, one PDF of many tables, or a single workbook (SheetPrinter). Each
 * sheet is paginated by its own print settings (SheetPaginator) and painted by SheetPainter; every
 * page takes its sheet's paper, orientation and margins. Painting begins with the first page
 * and ends in finish(); when nothing at all was printed, finish() prints one empty page so the
 * output is never an empty document.
 *
 * A workbook that cannot be printed (a sheet of more than SheetPaginator::MaxPages pages) is
 * refused before any of its pages is painted, and the job goes on with the next workbook. The
 * device must not be painting yet and must outlive the job. Not copyable; one thread.
 */
class PrintJob
{
public:
    struct Result
    {
        bool ok = false;
        int pageCount = 0;
        QString error;
    };

    explicit PrintJob(QPagedPaintDevice *device);
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // Prints the listed sheets in order (all sheets when the list is empty) after the pages so
    // far. Progress steps once per page and may cancel (then false with "cancelled"). False with
    // a reason when the workbook cannot be printed or the device fails.
    bool add(const WorkbookData &data, const QList<int> &sheets = {}, Progress *progress = nullptr,
             QString *error = nullptr);
    // Something painted over every page after its cells (page numbers, stamps): called with the
    // painter in device units (origin at the paper's corner), the page's index in the job and
    // its layout. An empty function paints nothing.
    using Overlay = std::function<void(QPainter &, int page, const QPageLayout &)>;
    void setOverlay(Overlay overlay) { m_overlay = std::move(overlay); }
    // One empty page with the given paper (double-sided output that must start on a front side).
    bool addBlankPage(const PrintSettings &settings, QString *error = nullptr);
    // Pages painted so far (the index the next workbook's first page gets).
    int pageCount() const { return m_pages; }
    // The texts painted so far; a PDF's text layer is mended with them (PdfTextLayer).
    const DrawnText &drawnText() const { return m_drawn; }
    // Ends the job; the device's output is complete only after this.
    Result finish();

private:
    bool startPage(const PrintSettings &settings, QString *error);

    QPagedPaintDevice *m_device = nullptr;
    QPainter m_painter;
    bool m_begun = false;
    bool m_failed = false;
    bool m_finished = false;
    bool m_blankSet = false;
    PrintSettings m_blank;
    int m_pages = 0;
    DrawnText m_drawn;
    Overlay m_overlay;
};

} // namespace tessel
