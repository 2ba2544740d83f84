/*
 * Prints, previews and exports the current sheet of a workbook kept outside any project. Printing
 * takes its printer from a process-wide factory when one is set, or else uses a high-resolution
 * default printer, and reports failures through the Prompter. Preview has SheetPrinter draw again
 * whenever the preview dialog asks for pages. Export asks for a target file, forces the .xlsx
 * suffix and writes the whole workbook.
 */
#include "gui/records/SheetOutput.h"

#include "core/shell/Prompter.h"
#include "core/workbook/SheetPrinter.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/XlsxExporter.h"
#include "gui/workbook/PrinterOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tessel {

namespace {
SheetOutput::PrinterFactory &factory()
{
    // A function-local static, so one factory is shared by every call in the process; it stays
    // empty until setPrinterFactory stores a callable.
    static SheetOutput::PrinterFactory current;
    return current;
}
} // namespace

void SheetOutput::setPrinterFactory(PrinterFactory printerFactory)
{
    factory() = std::move(printerFactory);
}

bool SheetOutput::printCurrentSheet(const Workbook &workbook, Prompter &prompter)
{
    // An empty factory falls back to a default printer; a set factory may return null, which the
    // next check treats like an invalid printer.
    std::unique_ptr<QPrinter> printer =
        factory() ? factory()() : std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!printer || !printer->isValid()) {
        prompter.warn(QStringLiteral("没有可用的打印机。"));
        return false;
    }
    const SheetPrinter::Result result =
        PrinterOutput::printSheets(printer.get(), workbook.data(), {workbook.currentSheet()});
    if (!result.ok) {
        prompter.error(QStringLiteral("打印失败：") + result.error);
        return false;
    }
    return true;
}

void SheetOutput::previewCurrentSheet(const Workbook &workbook, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    // The workbook is captured by reference; the lambda runs only while exec() below is running,
    // within the caller's call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&workbook](QPrinter *p) {
        SheetPrinter::print(p, workbook.data(), {workbook.currentSheet()});
    });
    dialog.exec();
}

bool SheetOutput::exportExcel(const Workbook &workbook, const QString &presetPath, Prompter &prompter)
{
    QString target = prompter.pickSaveFile(QStringLiteral("导出Excel"), presetPath,
                                           QStringLiteral("Excel文件(*.xlsx)|*.xlsx"));
    // An empty target ends the export with no message and nothing written.
    if (target.isEmpty())
        return false;
    // The engine writes Office Open XML only, so the name says so.
    if (QFileInfo(target).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        target =
            QFileInfo(target).dir().filePath(QFileInfo(target).completeBaseName() + QStringLiteral(".xlsx"));
    // By here the target ends in .xlsx: "report.xls" becomes "report.xlsx" in the same folder, and
    // completeBaseName keeps inner dots, so "a.b.csv" gives "a.b.xlsx".
    QString error;
    if (!XlsxExporter::write(target, workbook.data(), &error)) {
        prompter.error(QStringLiteral("导出失败：") + error);
        return false;
    }
    prompter.inform(ExportedMessage);
    return true;
}

} // namespace tessel
