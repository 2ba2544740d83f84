/*
 * Looks up number formats by XF index. m_styleFormats maps an XF to a format id, and m_codes holds
 * codes by id. An id missing from m_codes takes ExcelNumberFormat's built-in code.
 */
#include "core/workbook/ExcelFormatTable.h"

#include "core/workbook/ExcelNumberFormat.h"

namespace tessel {

void ExcelFormatTable::clear()
{
    m_codes.clear();
    m_styleFormats.clear();
}

int ExcelFormatTable::formatId(int xf) const
{
    // An XF outside the table reads as format id 0.
    return xf >= 0 && xf < m_styleFormats.size() ? m_styleFormats.at(xf) : 0;
}

bool ExcelFormatTable::isDateTime(int xf) const
{
    return ExcelNumberFormat::isDateTime(formatId(xf), formatCode(xf));
}

QString ExcelFormatTable::displayCode(int xf) const
{
    const int id = formatId(xf);
    const QString code = m_codes.contains(id) ? m_codes.value(id) : ExcelNumberFormat::displayCode(id);
    // "General", in any case, means the value is shown as written, so it becomes an empty code.
    if (code.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
        return {};
    return code;
}

QString ExcelFormatTable::dateText(int xf, double serial, bool date1904) const
{
    // Only XFs whose format is a date or time give a text; any other XF gives an empty string.
    if (!isDateTime(xf))
        return {};
    return ExcelNumberFormat::dateText(serial, formatId(xf), formatCode(xf), date1904);
}

} // namespace tessel
