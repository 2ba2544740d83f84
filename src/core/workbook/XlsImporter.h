#pragma once

#include <QString>

namespace tessel {

struct WorkbookData;

/**
 * Reads a legacy Excel workbook (.xls) into the model through our own record reader
 * (BiffWorkbookReader over CompoundFile), which checks every length and index: BIFF8 (Excel 97
 * to 2003) with its values, dates by their format codes, formula results, fonts, fills, borders,
 * alignment, wrapping, merges, column widths, row heights and print settings; BIFF5 (Excel 5 and
 * 95) with its values, fonts, alignment, sizes and merges. A sound file in another BIFF version
 * goes to freexl (values only). freexl is never given a file our reader finds damaged: it can
 * crash on them.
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
