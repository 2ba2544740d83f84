#include "core/workbook/PdfExporter.h"

#include "core/shell/SafeFile.h"
#include "core/workbook/PdfTextLayer.h"
#include "core/workbook/PrintJob.h"
#include "core/workbook/WorkbookData.h"

#include <QBuffer>
#include <QDir>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace tessel {

PdfExporter::Result PdfExporter::write(const QString &path, const WorkbookData &data, const Options &options)
{
    Result result;
    if (options.sheet >= data.sheets.size() || options.sheet < -1) {
        result.error = u"no sheet %1 in the workbook"_s.arg(options.sheet);
        return result;
    }
    // Written in memory first: the text layer is mended before anything reaches the disk.
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    PrintJob::Result printed;
    DrawnText drawn;
    {
        QPdfWriter writer(&pages);
        // One device unit is one sheet pixel; the PDF itself is vector output at any zoom.
        writer.setResolution(96);
        writer.setCreator(u"Tessel"_s);
        writer.setTitle(options.title);
        QList<int> sheets;
        if (options.sheet >= 0)
            sheets.append(options.sheet);
        PrintJob job(&writer);
        if (!job.add(data, sheets, options.progress, &result.error))
            return result; // the job ends what it began
        printed = job.finish();
        drawn = job.drawnText();
    }
    if (!printed.ok) {
        result.error = printed.error;
        return result;
    }
    QByteArray pdf;
    if (!PdfTextLayer::repair(pages.data(), drawn, &pdf, &result.error))
        return result;
    if (!SafeFile::write(path, pdf, SafeFile::Durable)) {
        result.error = u"无法写入文件“%1”"_s.arg(QDir::toNativeSeparators(path));
        return result;
    }
    result.ok = true;
    result.pageCount = printed.pageCount;
    return result;
}

} // namespace tessel
