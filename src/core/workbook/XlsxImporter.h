#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

struct WorkbookData;

/**
 * Reads an .xlsx (Office Open XML) workbook into the model with our own reader (QuaZip and
 * QXmlStreamReader): sheet names, shared and inline strings, numbers, booleans, errors, cached
 * formula results with their formulas (shared formulas expanded; formulas our engine cannot
 * compute keep only their results, ForeignFormulaFilter), dates as texts, cell styles
 * (fonts, fills, borders, alignment, wrapping, shrink-to-fit), merges, column widths, row
 * heights, margins, orientation, paper and scale, floating pictures and pictures placed in
 * cells. Sizes become pixels (ExcelUnits); cells beyond column IV or row 65,535 are dropped.
 *
 * Never trusts the file: a part that is missing, corrupt, too large or not well-formed XML gives
 * false and a reason, and *out is left untouched. Pictures that cannot be decoded are skipped.
 *
 * Bounds: a part inflates to at most XlsxPackage::MaxPartBytes; a workbook of more than
 * WorkbookData::MaxCells cells or a sheet of more than Sheet::MaxMerges merges is refused; an
 * oversized merge (SheetExtent) is left out and named in *notes. Time and memory then grow with
 * the inflated parts and the cells they make. Stateless.
 */
class XlsxImporter
{
public:
    // notes, when given, receives what was left out of an otherwise readable file.
    static bool read(const QString &path, WorkbookData *out, QString *error = nullptr,
                     QStringList *notes = nullptr);
};

} // namespace tessel
