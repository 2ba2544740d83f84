#include "core/workbook/PdfExporter.h"

#include "core/shell/SafeFile.h"
#include "core/workbook/SheetPrinter.h"
#include "core/workbook/WorkbookData.h"

#include <QDir>
#include <QFile>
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
    const QString staged = SafeFile::stagingPath(path);
    SheetPrinter::Result printed;
    {
        QPdfWriter writer(staged);
        // One device unit is one sheet pixel; the PDF itself is vector output at any zoom.
        writer.setResolution(96);
        writer.setCreator(u"Tessel"_s);
        writer.setTitle(options.title);
        QList<int> sheets;
        if (options.sheet >= 0)
            sheets.append(options.sheet);
        printed = SheetPrinter::print(&writer, data, sheets, options.progress);
    }
    if (!printed.ok) {
        QFile::remove(staged);
        result.error = printed.error;
        return result;
    }
    if (!SafeFile::commit(staged, path)) {
        result.error = u"无法写入文件“%1”"_s.arg(QDir::toNativeSeparators(path));
        return result;
    }
    result.ok = true;
    result.pageCount = printed.pageCount;
    return result;
}

} // namespace tessel
