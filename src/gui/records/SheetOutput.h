#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace tessel {

class Prompter;
class Workbook;

/**
 * Print, preview and Excel export of the current sheet of a workbook that lives outside any
 * project (the diary entry, the yearly weather table). Printing goes to the default printer
 * without a dialog; tests replace the printer through setPrinterFactory().
 */
class SheetOutput
{
public:
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
    static inline const QString ExportedMessage = QStringLiteral("导出成功。");

    static void setPrinterFactory(PrinterFactory factory);

    // False (with the reason told) when nothing was printed.
    static bool printCurrentSheet(const Workbook &workbook, Prompter &prompter);
    static void previewCurrentSheet(const Workbook &workbook, QWidget *parent);
    // Asks for the target (preset: presetPath) and writes the whole workbook as .xlsx.
    static bool exportExcel(const Workbook &workbook, const QString &presetPath, Prompter &prompter);
};

} // namespace tessel
