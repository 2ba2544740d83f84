#include "core/workbook/XlsImporter.h"

#include "core/workbook/BiffWorkbookReader.h"
#include "core/workbook/CompoundFile.h"
#include "core/workbook/FreexlReader.h"
#include "core/workbook/SheetExtent.h"
#include "core/workbook/WorkbookData.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// A sheet from the records: the cells with a value, the empty cells whose style shows (borders,
// fills), the merges, sizes and print settings; the grid just holds them. Oversized merges are
// left out with a note; cells beyond the budget fail the sheet.
bool buildSheet(const BiffWorkbookReader &records, const BiffWorkbookReader::SheetLayout &layout,
                WorkbookData *data, qint64 *cellBudget, Sheet *out, QStringList *notes, QString *error)
{
    QList<CellRange> merges = layout.merges;
    if (!SheetExtent::screenMerges(layout.name, &merges, notes, error))
        return false;
    QList<std::pair<CellPos, Cell>> cells;
    int lastCol = 0;
    int lastRow = 0;
    auto add = [&](quint32 key, const Cell &cell) {
        const CellPos pos = Sheet::position(key);
        cells.append({pos, cell});
        lastCol = std::max(lastCol, pos.col);
        lastRow = std::max(lastRow, pos.row);
    };
    for (auto it = layout.texts.begin(); it != layout.texts.end(); ++it) {
        Cell cell;
        cell.text = it.value();
        const int xf = layout.cellStyles.value(it.key(), -1);
        if (xf >= 0)
            cell.format = records.format(xf, data);
        if (!cell.isEmpty())
            add(it.key(), cell);
    }
    for (auto it = layout.cellStyles.begin(); it != layout.cellStyles.end(); ++it) {
        if (layout.texts.contains(it.key()))
            continue;
        Cell cell;
        cell.format = records.format(it.value(), data);
        if (SheetExtent::holdsSomething(cell))
            add(it.key(), cell);
    }
    *cellBudget -= cells.size();
    if (*cellBudget < 0) {
        *error = u"the workbook holds more than %1 cells"_s.arg(WorkbookData::MaxCells);
        return false;
    }
    for (const CellRange &merge : std::as_const(merges)) {
        lastCol = std::max(lastCol, merge.col2);
        lastRow = std::max(lastRow, merge.row2);
    }
    Sheet sheet = lastCol ? Sheet(layout.name, lastCol + 1, lastRow + 1)
                          : Sheet(layout.name, Sheet::DefaultColumnCount, Sheet::DefaultRowCount);
    sheet.reserveCells(int(cells.size()));
    for (const auto &[pos, cell] : std::as_const(cells))
        sheet.setCell(pos.col, pos.row, cell);
    for (int col = 1; col < sheet.colCount(); ++col)
        sheet.setColumnWidth(col, layout.columnWidths.value(col, layout.defaultColumnWidth));
    for (int row = 1; row < sheet.rowCount(); ++row)
        sheet.setRowHeight(row, layout.rowHeights.value(row, layout.defaultRowHeight));
    for (const CellRange &merge : std::as_const(merges))
        sheet.merge(merge);
    sheet.setPrintSettings(layout.print);
    *out = sheet;
    return true;
}

} // namespace

bool XlsImporter::read(const QString &path, WorkbookData *out, QString *error, QStringList *notes)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!QFile::exists(path))
        return fail(u"the file does not exist: %1"_s.arg(path));
    BiffWorkbookReader records;
    QString recordError;
    if (records.read(path, &recordError)) {
        WorkbookData data;
        QStringList found;
        qint64 cellBudget = WorkbookData::MaxCells;
        for (const BiffWorkbookReader::SheetLayout &layout : records.sheets()) {
            Sheet sheet;
            QString sheetError;
            if (!buildSheet(records, layout, &data, &cellBudget, &sheet, &found, &sheetError))
                return fail(sheetError);
            data.sheets.append(sheet);
        }
        if (data.sheets.isEmpty())
            return fail(u"the workbook has no sheets"_s);
        *out = data;
        if (notes)
            *notes += found;
        return true;
    }
    // freexl only gets a sound file in a BIFF version we do not read ourselves: it crashes on
    // damaged ones, and our reader checks every length and index.
    if (records.isEncrypted() || !records.isOtherVersion())
        return fail(recordError);
    return FreexlReader::read(path, out, error);
}

} // namespace tessel
