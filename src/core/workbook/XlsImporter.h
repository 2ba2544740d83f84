#pragma once

#include <QString>
#include <QStringList>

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
 * not a readable .xls; *out is then left untouched.
 *
 * Bounds: the file is read whole (CompoundFile::MaxFileBytes); a workbook of more than
 * WorkbookData::MaxCells cells or a sheet of more than Sheet::MaxMerges merges is refused; an
 * oversized merge (SheetExtent) is left out and named in *notes. Time and memory then grow with
 * the file's records and the cells they make. Stateless.
 */
class XlsImporter
{
public:
    // notes, when given, receives what was left out of an otherwise readable file.
    static bool read(const QString &path, WorkbookData *out, QString *error = nullptr,
                     QStringList *notes = nullptr);
};

} // namespace tessel
