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
 * cells. Pagination comes first, so the contents are written from the same page counts the
 * stamped numbers follow.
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
    // Fills pages and number of every document of the volumes. A table that cannot be loaded
    // keeps 0 pages and is listed; false when the user cancelled.
    static bool measure(ProjectSession &session, QList<ArchiveVolume> &volumes, QList<Failure> *failures,
                        Progress *progress = nullptr);
};

} // namespace tessel
