// The Excel and PDF entries of the convert verb's format table: .xlsx and .xls in, .xlsx and
// .pdf out.
#include "WorkbookFormat.h"

#include "core/workbook/ExcelImporter.h"
#include "core/workbook/PdfExporter.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/XlsxExporter.h"

#include <QFileInfo>

using namespace tessel;
using namespace tessel::cli;
using namespace Qt::StringLiterals;

namespace {

// Excel files are recognised by their content, so a workbook under the wrong extension still
// converts.
bool readExcel(const QString &path, Workbook &workbook, QString *error, QStringList *notes)
{
    WorkbookData data;
    if (!ExcelImporter::read(path, &data, error, notes))
        return false;
    workbook.load(data);
    return true;
}

bool writeXlsx(const QString &path, const Workbook &workbook, QString *error)
{
    return XlsxExporter::write(path, workbook.data(), error);
}

bool writePdf(const QString &path, const Workbook &workbook, QString *error)
{
    PdfExporter::Options options;
    options.title = QFileInfo(path).completeBaseName();
    const PdfExporter::Result result = PdfExporter::write(path, workbook.data(), options);
    if (!result.ok && error)
        *error = result.error;
    return result.ok;
}

const WorkbookFormat xlsxFormat(u"xlsx"_s, readExcel, writeXlsx);
const WorkbookFormat xlsFormat(u"xls"_s, readExcel, nullptr); // written as .xlsx only
const WorkbookFormat pdfFormat(u"pdf"_s, nullptr, writePdf);

} // namespace
