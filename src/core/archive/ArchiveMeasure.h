#pragma once

#include "core/archive/ArchiveVolume.h"
#include "core/table/NumberingRun.h"

#include <QList>
#include <QString>

namespace tessel {

class ProjectSession;
class Progress;
struct WorkbookData;

/**
 * Measures the documents of archive volumes as they will be printed: each table loaded as
 * OutputWorkbook gives it (project information and numbers filled in), its pages counted by the
 * paginator every printed and exported page goes through, its number read from its number
 * cells, its date from its date cells. Pagination comes first, so the contents are written from the same page
 * counts the stamped numbers follow.
 */
class ArchiveMeasure
{
public:
    struct Failure
    {
        QString name;
        QString reason;
    };

    // The pages PrintJob prints for all sheets of the workbook.
    static int pageCount(const WorkbookData &data);
    // The texts of the run cells, run after run, joined; empty when there are no runs.
    static QString number(const WorkbookData &data, const QList<NumberingRun> &runs);
    // The latest date the date cells show as printed (CellBindings' date cells, their text after
    // project information is filled in), as "yyyy-MM-dd"; empty when none shows one.
    static QString date(const WorkbookData &data);
    // Fills pages, number and date of every document of the volumes. A table that cannot be loaded
    // keeps 0 pages and is listed; false when the user cancelled.
    static bool measure(ProjectSession &session, QList<ArchiveVolume> &volumes, QList<Failure> *failures,
                        Progress *progress = nullptr);
};

} // namespace tessel
