#pragma once

#include <QString>

namespace tessel {

struct WorkbookData;

/**
 * Reads a legacy Excel workbook (.xls, BIFF5 and BIFF8) into the model. The values come from
 * freexl: texts (code pages and Unicode alike), numbers, and dates and times as texts (marked
 * CellFormat::DateFormat). The look comes from our own reading of the same file's records
 * (BiffWorkbookReader): merges, column widths, row heights, fonts, fills, borders, alignment and
 * wrapping, where the file has them.
 *
 * Encrypted (password-protected) files are refused with a clear error, as is anything that is
 * not a readable .xls; *out is then left untouched. Stateless.
 */
class XlsImporter
{
public:
    static bool read(const QString &path, WorkbookData *out, QString *error = nullptr);
};

} // namespace tessel
