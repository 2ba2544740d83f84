/*
 * Prints the listed sheets as a single PrintJob on the given device. A null device fails at once.
 * A failed add() returns the error it wrote. Otherwise the finished job's status, page count,
 * error and drawn texts are copied into the Result.
 */
#include "core/workbook/SheetPrinter.h"

#include "core/workbook/PrintJob.h"

using namespace Qt::StringLiterals;

namespace tessel {

SheetPrinter::Result SheetPrinter::print(QPagedPaintDevice *device, const WorkbookData &data,
                                         const QList<int> &sheets, Progress *progress)
{
    Result result;
    if (!device) {
        result.error = u"no device to print on"_s;
        return result;
    }
    PrintJob job(device);
    if (!job.add(data, sheets, progress, &result.error))
        return result; // the job ends what it began
    const PrintJob::Result finished = job.finish();
    result.ok = finished.ok;
    result.pageCount = finished.pageCount;
    result.error = finished.error;
    result.drawn = job.drawnText();
    return result;
}

} // namespace tessel
