/*
 * Parses and resolves the destination of a print verb, then runs a caller's paint job on either a
 * system printer or an in-memory PDF. The verb's argument loop calls parse, resolve runs before
 * print, and report turns the job's result into an exit code and a line on stderr. On the PDF path
 * all pages are buffered, the text layer is repaired using the result's drawn list, and only then
 * is the file written.
 */
#include "CliPrintTarget.h"

#include "core/shell/SafeFile.h"
#include "core/workbook/PdfTextLayer.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace tessel::cli {

bool CliPrintTarget::parse(const QStringList &args, int &i)
{
    // Both flags take a value, so a flag in the last position is refused before it is examined;
    // e.g. args {"--pdf"} with i = 0 fails because 1 >= 1.
    if (i + 1 >= args.size())
        return false;
    if (args.at(i) == "--pdf"_L1)
        m_pdf = args.at(++i);
    else if (args.at(i) == "--printer"_L1)
        m_printerName = args.at(++i);
    else
        return false;
    return true;
}

bool CliPrintTarget::resolve(CliIo &io)
{
    if (m_printerName.isEmpty())
        return true;
    m_printer = QPrinterInfo::printerInfo(m_printerName);
    if (!m_printer.isNull())
        return true;
    const QStringList known = QPrinterInfo::availablePrinterNames();
    io.err(u"no such printer: %1 (printers here: %2)\n"_s.arg(
        m_printerName, known.isEmpty() ? u"none"_s : known.join(u", "_s)));
    return false;
}

BatchPrint::Result CliPrintTarget::print(const QString &documentName, const Job &job) const
{
    if (!m_printer.isNull()) {
        // The whole batch is one job on the printer, with the printer's own defaults.
        QPrinter printer(m_printer, QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setDocName(documentName);
        if (m_duplex)
            printer.setDuplex(QPrinter::DuplexLongSide);
        return job(&printer);
    }
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    BatchPrint::Result result;
    {
        QPdfWriter writer(&pages);
        writer.setCreator(u"Tessel"_s);
        result = job(&writer);
    }
    if (!result.ok)
        return result;
    QByteArray mended;
    QString error;
    if (!PdfTextLayer::repair(pages.data(), result.drawn, &mended, &error) ||
        !SafeFile::write(m_pdf, mended, SafeFile::Durable, &error)) {
        result.ok = false;
        result.error = error;
    }
    return result;
}

int CliPrintTarget::report(const BatchPrint::Result &result, CliIo &io)
{
    // A run that finished but left tables in result.failed still counts as a failure.
    if (!result.ok || !result.failed.isEmpty()) {
        io.err(BatchPrint::failureText(result) + u'\n');
        return ExitFailure;
    }
    io.err(u"%1 table(s), %2 page(s)\n"_s.arg(result.printed).arg(result.pageCount));
    return ExitOk;
}

} // namespace tessel::cli
