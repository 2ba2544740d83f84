#pragma once

#include <QString>

namespace tessel {

struct WorkbookData;

/**
 * The values of an .xls workbook as freexl reads them: texts (code pages and Unicode alike),
 * numbers, and dates and times as ISO texts marked CellFormat::DateFormat; no look, no formula
 * results. freexl trusts its input and can crash on a damaged file, so XlsImporter hands it only
 * sound files that our own record reader does not read itself. Bound: at most
 * WorkbookData::MaxCells cells (more fail), one value lookup per position of the sheets'
 * dimensions (at most 256 x 65,535 per sheet). Stateless.
 */
class FreexlReader
{
public:
    static bool read(const QString &path, WorkbookData *out, QString *error = nullptr);
};

} // namespace tessel
