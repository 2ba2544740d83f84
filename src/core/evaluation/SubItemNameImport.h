#pragma once

#include "core/evaluation/DivisionCatalog.h"

#include <QList>
#include <QString>

namespace tessel {

class DbConnection;
class Progress;
class Prompter;
class Sheet;

/**
 * "导入Excel" of the sub-item name editor: the first worksheet of an .xls or .xlsx workbook, read by
 * the workbook engine's importers, replaces the sub-item list. Each row of the sheet's used range
 * whose first-column text (trimmed) holds "_" becomes a line: code before the first "_", name
 * after it, order = the row's number in the used range. Other rows are skipped.
 *
 * A missing file, a file in use, a workbook the reader refuses, a sheet without a single
 * "code_name" text or a failed write changes nothing and is told through the Prompter (a workbook
 * of other content would otherwise empty the list); an empty sheet changes nothing silently.
 */
class SubItemNameImport
{
public:
    // The lines of a sheet as above; empty for a sheet without used cells.
    static QList<CatalogEntry> linesOf(const Sheet &sheet);
    // Reads the file and replaces `zl_FbThiName` in one transaction; the number of lines in *count.
    static bool run(DbConnection &db, const QString &path, Prompter &prompter, Progress &progress,
                    int *count = nullptr);
    static QString noLinesMessage();
};

} // namespace tessel
