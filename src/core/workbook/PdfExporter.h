#pragma once

#include <QString>

namespace tessel {

class Progress;
struct WorkbookData;

/**
 * Writes a workbook, or one of its sheets, as one PDF file: every page of every printed sheet,
 * laid out by the sheets' print settings, with the fonts embedded (Chinese included, through
 * the font substitution) and a text layer that reads as the cells' texts (PdfTextLayer). The
 * file is written beside the target and renamed over it, so a failed export leaves an existing
 * file untouched.
 *
 * Bound: only the cells that hold something are printed (SheetExtent), and a sheet of more than
 * SheetPaginator::MaxPages pages fails the export before anything is written; time and file
 * size then grow with the pages and the cells on them. Stateless.
 */
class PdfExporter
{
public:
    struct Options
    {
        int sheet = -1; // -1: all sheets, in order
        QString title;  // the document title; empty: none
        Progress *progress = nullptr;
    };

    struct Result
    {
        bool ok = false;
        int pageCount = 0;
        QString error;
    };

    static Result write(const QString &path, const WorkbookData &data, const Options &options);
    static Result write(const QString &path, const WorkbookData &data)
    {
        return write(path, data, Options());
    }
};

} // namespace tessel
