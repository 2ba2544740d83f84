/*
 * Runs SheetPrinter::print, then mends the PDF only when printing succeeded and the printer wrote
 * to a named PDF file. A failed mend turns the result into a failure, with its reason in
 * result.error; other output formats, or no file name, count as finished.
 */
#include "gui/workbook/PrinterOutput.h"

#include "core/workbook/PdfTextLayer.h"

#include <QPrinter>

namespace tessel {

SheetPrinter::Result PrinterOutput::printSheets(QPrinter *printer, const WorkbookData &data,
                                                const QList<int> &sheets, Progress *progress)
{
    SheetPrinter::Result result = SheetPrinter::print(printer, data, sheets, progress);
    if (result.ok && !finishPdfFile(*printer, result.drawn, &result.error))
        result.ok = false;
    return result;
}

bool PrinterOutput::finishPdfFile(const QPrinter &printer, const DrawnText &drawn, QString *error)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return true;
    return PdfTextLayer::repairFile(printer.outputFileName(), drawn, error);
}

} // namespace tessel
