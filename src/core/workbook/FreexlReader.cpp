#include "core/workbook/FreexlReader.h"

#include "core/workbook/WorkbookData.h"

#include <QFile>

#include <freexl.h>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// The read loops use "<", so the highest 1-based column read is MaxColumnCount-1. The sheet adds
// one more, giving at most MaxColumnCount columns; rows follow the same rule.
constexpr int MaxCol = Sheet::MaxColumnCount - 1;
constexpr int MaxRow = Sheet::MaxRowCount - 1;

// Closes the freexl handle on every path (freexl wants a close even after a failed open).
class FreexlHandle
{
public:
    // Closes only when freexl stored a handle.
    ~FreexlHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    // freexl writes the opened handle through this pointer.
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
        return u"the file holds no Excel workbook"_s;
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
        // freexl delivers dates and times as text; the flag tells the caller to mark the cell with
        // DateFormat.
        return QString::fromUtf8(value.value.text_value);
    default:
        // Other value types give empty text, and the caller skips those cells.
        return {};
    }
}

} // namespace

bool FreexlReader::read(const QString &path, WorkbookData *out, QString *error)
{
    // error may be null; the lambda then only returns false.
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    FreexlHandle handle;
    // The path is converted with the local file-name encoding for freexl's char path.
    const int opened = freexl_open(QFile::encodeName(path).constData(), handle.out());
    if (opened != FREEXL_OK)
        return fail(openError(opened));
    unsigned int info = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        return fail(WorkbookData::passwordProtectedReason());
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
        return fail(u"the workbook has no readable sheets"_s);
    if (sheetCount > unsigned(WorkbookData::MaxSheets))
        return fail(u"the workbook has too many sheets"_s);

    WorkbookData data;
    qint64 cellCount = 0;
    for (unsigned short index = 0; index < sheetCount; ++index) {
        const char *name = nullptr;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_get_worksheet_name(handle.get(), index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(handle.get(), index) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle.get(), &rows, &cols) != FREEXL_OK)
            return fail(u"sheet %1 cannot be read"_s.arg(index + 1));
        QList<std::pair<CellPos, Cell>> cells;
        int lastCol = 0;
        int lastRow = 0;
        for (unsigned int row = 0; row < rows && int(row) < MaxRow; ++row) {
            for (unsigned short col = 0; col < cols && col < MaxCol; ++col) {
                FreeXL_CellValue value;
                // A cell whose lookup fails is skipped; the rest of the sheet is still read.
                if (freexl_get_cell_value(handle.get(), row, col, &value) != FREEXL_OK)
                    continue;
                bool isDate = false;
                Cell cell;
                cell.text = cellText(value, &isDate);
                if (cell.text.isEmpty())
                    continue;
                if (isDate)
                    cell.format.formatCode = CellFormat::DateFormat;
                // The count runs across all sheets; going over the limit aborts the whole read.
                if (++cellCount > WorkbookData::MaxCells)
                    return fail(WorkbookData::tooManyCellsReason());
                cells.append({CellPos{col + 1, int(row) + 1}, cell});
                lastCol = std::max(lastCol, col + 1);
                lastRow = std::max(lastRow, int(row) + 1);
            }
        }
        const QString label = name ? QString::fromUtf8(name) : WorkbookData::defaultSheetLabel(index);
        // The sheet is one line larger than the last used cell: a last cell at column 3, row 5
        // gives 4 columns and 6 rows. A sheet without values gets the default size.
        Sheet sheet = lastCol ? Sheet(label, lastCol + 1, lastRow + 1)
                              : Sheet(label, Sheet::DefaultColumnCount, Sheet::DefaultRowCount);
        for (const auto &[pos, cell] : std::as_const(cells))
            sheet.setCell(pos.col, pos.row, cell);
        data.sheets.append(sheet);
    }
    *out = data;
    return true;
}

} // namespace tessel
