#pragma once

#include "CliVerb.h"

#include "core/exchange/BatchPrint.h"

#include <QPrinterInfo>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace tessel::cli {

/**
 * Where a print verb sends its job: "--printer NAME" (a system printer, with its own defaults)
 * or "--pdf OUT.pdf" (written in memory, its text layer mended, then put beside the target and
 * renamed over it, so a failed run leaves an old file whole). Exactly one of the two is given.
 */
class CliPrintTarget
{
public:
    // Takes "--pdf FILE" or "--printer NAME" at args[i] (moving i past the value); false when
    // args[i] is neither.
    bool parse(const QStringList &args, int &i);
    // One of the two was given, not both.
    bool isValid() const { return m_pdf.isEmpty() != m_printerName.isEmpty(); }
    // Double-sided layouts ask the printer to print both sides (long edge); a PDF is unaffected.
    void setDuplex(bool duplex) { m_duplex = duplex; }
    // Looks the printer up, so a wrong name costs nothing; false after saying why.
    bool resolve(CliIo &io);

    using Job = std::function<BatchPrint::Result(QPagedPaintDevice *)>;
    // Runs the job on the target (after resolve()). A PDF that cannot be mended or written turns
    // the result into a failure with the reason.
    BatchPrint::Result print(const QString &documentName, const Job &job) const;

    // What failed on stderr (exit 1), or the count of tables and pages (exit 0).
    static int report(const BatchPrint::Result &result, CliIo &io);

private:
    QString m_pdf;
    QString m_printerName;
    QPrinterInfo m_printer;
    bool m_duplex = false;
};

} // namespace tessel::cli
