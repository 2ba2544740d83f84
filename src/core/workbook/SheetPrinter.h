#pragma once

#include "core/workbook/DrawnText.h"

#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace tessel {

class Progress;
struct WorkbookData;

/**
 * Prints sheets of one workbook as one PrintJob onto any paged device: a QPdfWriter for PDF export,
 * a QPrinter (supplied by the GUI) for paper and print preview. Each sheet is paginated by its
 * own print settings (SheetPaginator) and painted by SheetPainter; every page takes its sheet's
 * paper, orientation and margins. A sheet that shows nothing gives no page; when no sheet shows
 * anything, one empty page is printed so the output is never an empty document. A sheet of more
 * than SheetPaginator::MaxPages pages is refused before anything is painted; otherwise time
 * and memory grow with the pages printed and the cells on them.
 *
 * The device must not be painting yet; print() begins and ends the painting itself. Stateless.
 */
class SheetPrinter
{
public:
    struct Result
    {
        bool ok = false;
        int pageCount = 0;
        QString error;
        DrawnText drawn; // the texts printed: a PDF's text layer is mended with them (PdfTextLayer)
    };

    // Prints the listed sheets in order (all sheets when the list is empty). Progress steps once
    // per page and may cancel (then ok is false).
    static Result print(QPagedPaintDevice *device, const WorkbookData &data, const QList<int> &sheets = {},
                        Progress *progress = nullptr);
};

} // namespace tessel
