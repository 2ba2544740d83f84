#pragma once

#include "core/workbook/SheetPrinter.h"

#include <QList>
#include <QString>

class QPrinter;

namespace tessel {

class DrawnText;
class Progress;
struct WorkbookData;

/**
 * Printing on a printer the user chose in the system's print dialog. When "print to file" was
 * chosen, Qt writes the PDF itself with a text layer that copies CJK radicals for some characters;
 * the file is mended afterwards with the texts that were drawn, as every exported PDF is.
 */
class PrinterOutput
{
public:
    // SheetPrinter::print, then the PDF file mended; a failed mend fails the result.
    static SheetPrinter::Result printSheets(QPrinter *printer, const WorkbookData &data,
                                            const QList<int> &sheets = {}, Progress *progress = nullptr);
    // True when the printer wrote no PDF file or the file was mended; false with the reason.
    static bool finishPdfFile(const QPrinter &printer, const DrawnText &drawn, QString *error);
};

} // namespace tessel
