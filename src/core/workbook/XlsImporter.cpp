#include "core/workbook/XlsImporter.h"

#include "core/workbook/BiffWorkbookReader.h"
#include "core/workbook/ExcelNumberFormat.h"
#include "core/workbook/WorkbookData.h"

#include <QFile>
#include <QSet>

#include <freexl.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

constexpr int MaxCol = Sheet::MaxColumnCount - 1;
constexpr int MaxRow = Sheet::MaxRowCount - 1;

// Closes the freexl handle on every path (freexl wants a close even after a failed open).
class FreexlHandle
{
public:
    ~FreexlHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void **out() { return &m_handle; }
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString openError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return u"the file cannot be opened"_s;
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return u"not an .xls workbook"_s;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return u"the file holds no Excel workbook (an encrypted .xlsx, or another Office document)"_s;
    case FREEXL_INSUFFICIENT_MEMORY:
        return u"the workbook is too large"_s;
    default:
        return u"the .xls file is damaged or unsupported (freexl error %1)"_s.arg(code);
    }
}

QString cellText(const FreeXL_CellValue &value, bool *isDate)
{
    *isDate = false;
    switch (value.type) {
    case FREEXL_CELL_INT:
        return Cell::numberText(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // Excel shows at most 15 significant digits.
        return Cell::numberText(QString::number(value.value.double_value, 'g', 15).toDouble());
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(value.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        *isDate = true;
        return QString::fromUtf8(value.value.text_value);
    default:
        return {};
    }
}

bool showsSomething(const CellFormat &format)
{
    return format.backColor >= 0 || format.diagonalUp.isVisible() || format.diagonalDown.isVisible() ||
           std::any_of(format.sides.begin(), format.sides.end(),
                       [](const CellBorder &b) { return b.isVisible(); });
}

// Gives the cells their styles, re-writes dates by their format code, and adds the empty cells
// whose style shows (borders, fills); the grid grows to hold them and the merges.
void applyLayout(const BiffWorkbookReader &looks, const BiffWorkbookReader::SheetLayout &layout,
                 WorkbookData *data, QList<std::pair<CellPos, Cell>> *cells, int *lastCol, int *lastRow)
{
    QSet<quint32> withValue;
    for (auto &[pos, cell] : *cells) {
        const quint32 key = Sheet::key(pos.col, pos.row);
        withValue.insert(key);
        const int xf = layout.cellStyles.value(key, -1);
        if (xf < 0)
            continue;
        const bool isDate = cell.format.formatCode == CellFormat::DateFormat;
        cell.format = looks.format(xf, data);
        if (isDate) {
            cell.format.formatCode = CellFormat::DateFormat;
            QDateTime moment = QDateTime::fromString(cell.text, u"yyyy-MM-dd hh:mm:ss"_s);
            if (!moment.isValid())
                moment = QDateTime(QDate::fromString(cell.text, u"yyyy-MM-dd"_s), QTime(0, 0));
            if (!moment.isValid())
                moment = QDateTime(QDate(1899, 12, 31), QTime::fromString(cell.text, u"hh:mm:ss"_s));
            const QString text =
                ExcelNumberFormat::dateText(moment, looks.numberFormatId(xf), looks.numberFormatCode(xf));
            if (!text.isEmpty())
                cell.text = text;
        }
    }
    for (auto it = layout.cellStyles.begin(); it != layout.cellStyles.end(); ++it) {
        if (withValue.contains(it.key()))
            continue;
        Cell cell;
        cell.format = looks.format(it.value(), data);
        if (!showsSomething(cell.format))
            continue;
        const CellPos pos = Sheet::position(it.key());
        cells->append({pos, cell});
        *lastCol = std::max(*lastCol, pos.col);
        *lastRow = std::max(*lastRow, pos.row);
    }
    for (const CellRange &merge : layout.merges) {
        *lastCol = std::max(*lastCol, merge.col2);
        *lastRow = std::max(*lastRow, merge.row2);
    }
}

struct SheetValues
{
    QString label;
    QList<std::pair<CellPos, Cell>> cells;
};

// The values through freexl; false with a reason when it cannot read the file.
bool readValues(const QString &path, QList<SheetValues> *sheets, QString *error, bool *encrypted)
{
    FreexlHandle handle;
    const int opened = freexl_open(QFile::encodeName(path).constData(), handle.out());
    if (opened != FREEXL_OK) {
        *error = openError(opened);
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED) {
        *encrypted = true;
        *error = u"the workbook is encrypted (password protected)"_s;
        return false;
    }
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0) {
        *error = u"the workbook has no readable sheets"_s;
        return false;
    }
    if (sheetCount > unsigned(WorkbookData::MaxSheets)) {
        *error = u"the workbook has too many sheets"_s;
        return false;
    }
    for (unsigned short index = 0; index < sheetCount; ++index) {
        const char *name = nullptr;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_get_worksheet_name(handle.get(), index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(handle.get(), index) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle.get(), &rows, &cols) != FREEXL_OK) {
            *error = u"sheet %1 cannot be read"_s.arg(index + 1);
            return false;
        }
        SheetValues sheet;
        sheet.label = name ? QString::fromUtf8(name) : WorkbookData::defaultSheetLabel(index);
        for (unsigned int row = 0; row < rows && int(row) < MaxRow; ++row) {
            for (unsigned short col = 0; col < cols && col < MaxCol; ++col) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle.get(), row, col, &value) != FREEXL_OK)
                    continue;
                bool isDate = false;
                Cell cell;
                cell.text = cellText(value, &isDate);
                if (cell.text.isEmpty())
                    continue;
                if (isDate)
                    cell.format.formatCode = CellFormat::DateFormat;
                sheet.cells.append({CellPos{col + 1, int(row) + 1}, cell});
            }
        }
        sheets->append(sheet);
    }
    return true;
}

// The values as our record reader found them (used when freexl cannot read the file).
QList<SheetValues> recordValues(const BiffWorkbookReader &reader)
{
    QList<SheetValues> sheets;
    for (const BiffWorkbookReader::SheetLayout &layout : reader.sheets()) {
        SheetValues sheet{layout.name, {}};
        for (auto it = layout.texts.begin(); it != layout.texts.end(); ++it) {
            Cell cell;
            cell.text = it.value();
            if (!cell.text.isEmpty())
                sheet.cells.append({Sheet::position(it.key()), cell});
        }
        sheets.append(sheet);
    }
    return sheets;
}

// freexl leaves formula cells empty; their cached results come from the records.
void supplementValues(const BiffWorkbookReader &records, QList<SheetValues> *sheets)
{
    for (SheetValues &sheet : *sheets) {
        const BiffWorkbookReader::SheetLayout *layout = records.sheet(sheet.label);
        if (!layout)
            continue;
        QSet<quint32> present;
        for (const auto &[pos, cell] : std::as_const(sheet.cells))
            present.insert(Sheet::key(pos.col, pos.row));
        for (auto it = layout->texts.begin(); it != layout->texts.end(); ++it) {
            if (present.contains(it.key()) || it.value().isEmpty())
                continue;
            Cell cell;
            cell.text = it.value();
            sheet.cells.append({Sheet::position(it.key()), cell});
        }
    }
}

Sheet buildSheet(SheetValues values, const BiffWorkbookReader *looks, WorkbookData *data)
{
    int lastCol = 0;
    int lastRow = 0;
    for (const auto &[pos, cell] : std::as_const(values.cells)) {
        lastCol = std::max(lastCol, pos.col);
        lastRow = std::max(lastRow, pos.row);
    }
    const BiffWorkbookReader::SheetLayout *layout = looks ? looks->sheet(values.label) : nullptr;
    if (layout)
        applyLayout(*looks, *layout, data, &values.cells, &lastCol, &lastRow);
    Sheet sheet = lastCol ? Sheet(values.label, lastCol + 1, lastRow + 1)
                          : Sheet(values.label, Sheet::DefaultColumnCount, Sheet::DefaultRowCount);
    for (const auto &[pos, cell] : std::as_const(values.cells))
        sheet.setCell(pos.col, pos.row, cell);
    if (layout) {
        for (int col = 1; col < sheet.colCount(); ++col)
            sheet.setColumnWidth(col, layout->columnWidths.value(col, layout->defaultColumnWidth));
        for (int row = 1; row < sheet.rowCount(); ++row)
            sheet.setRowHeight(row, layout->rowHeights.value(row, layout->defaultRowHeight));
        for (const CellRange &merge : layout->merges)
            sheet.merge(merge);
        sheet.setPrintSettings(layout->print);
    }
    return sheet;
}

} // namespace

bool XlsImporter::read(const QString &path, WorkbookData *out, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!QFile::exists(path))
        return fail(u"the file does not exist: %1"_s.arg(path));
    // The look always comes from our record reader; the values from freexl, or from the record
    // reader when freexl cannot read the file (it rejects some valid BIFF8 files, for example
    // 8-bit sheet names in a UTF-16 code-page workbook).
    BiffWorkbookReader records;
    QString recordError;
    const bool recordsRead = records.read(path, &recordError);
    QList<SheetValues> sheets;
    QString valueError;
    bool encrypted = false;
    const bool valuesRead = readValues(path, &sheets, &valueError, &encrypted);
    if (encrypted || records.isEncrypted())
        return fail(u"the workbook is encrypted (password protected)"_s);
    if (!valuesRead) {
        if (!recordsRead || records.sheets().isEmpty())
            return fail(valueError);
        sheets = recordValues(records);
    } else if (recordsRead) {
        supplementValues(records, &sheets);
    }
    WorkbookData data;
    for (const SheetValues &values : std::as_const(sheets))
        data.sheets.append(buildSheet(values, recordsRead ? &records : nullptr, &data));
    *out = data;
    return true;
}

} // namespace tessel
