#pragma once

#include "core/store/NodeRow.h"

#include <QList>
#include <QString>

namespace tessel {

class DrawnText;
class ProjectSession;
class Progress;

/**
 * One PDF of chosen tables for the archive handover: every sheet of every table in tree order,
 * each table loaded as OutputWorkbook gives it, with bookmarks that follow the document tree
 * (directories and templates as levels, each table a bookmark to its first page; a level leads to
 * its first table). The pages are painted by PrintJob; PoDoFo adds the outline, as QPdfWriter
 * writes none. The file is written beside the target and renamed over it.
 *
 * A table that cannot be loaded or printed is left out of the file and named in the failures.
 */
class ArchivePdf
{
public:
    struct Failure
    {
        QString name;
        QString reason;
    };

    struct Result
    {
        bool ok = false;
        QString error;
        int tables = 0;
        int pageCount = 0;
        QList<Failure> failed;
    };

    // One entry of a PDF outline: `parent` indexes an earlier entry (-1: top level), `page` is
    // the page it leads to, from 0 (entries with a negative page are left out).
    struct Bookmark
    {
        QString title;
        int parent = -1;
        int page = -1;
    };
    // Mends the text layer of the PDF in `pages` with what was drawn (PdfTextLayer), adds the
    // outline and writes the result to `target`; false with a reason when PoDoFo cannot read or
    // write the file.
    static bool finishPdf(const QByteArray &pages, const DrawnText &drawn, const QString &target,
                          const QList<Bookmark> &bookmarks, QString *error);

    // `rows`: the project's tree in tree order with parent indices (DocumentTreeLoader);
    // `chosen`: the indices of the tables to put in.
    static Result write(ProjectSession &session, const QList<NodeRow> &rows, const QList<int> &chosen,
                        const QString &target, Progress *progress = nullptr);
};

} // namespace tessel
