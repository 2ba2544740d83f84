#pragma once

#include "core/archive/ArchiveMeasure.h"
#include "core/archive/ArchiveVolume.h"
#include "core/archive/VolumePlan.h"

#include <QList>
#include <QString>

namespace tessel {

class ProjectSession;
class Progress;

/**
 * The volume plan of an open project, measured and ready to print: the stored plan when the
 * project has one, otherwise the default plan (VolumePlan) under the project's page limit.
 * Every document is paginated before anything is written, so contents and stamped numbers come
 * from one count.
 */
class ArchivePlanner
{
public:
    struct Result
    {
        bool ok = false;
        QString error;
        bool stored = false; // the plan came from the project, not the default rules
        QList<ArchiveVolume> volumes;
        VolumePlan::Defaults defaults;
        QList<ArchiveMeasure::Failure> failed; // tables that could not be loaded
        QStringList unplaced;                  // tables in no volume of a stored plan
    };

    static Result plan(ProjectSession &session, Progress *progress = nullptr);
    // The default plan whatever is stored (the window's "重新组卷").
    static Result defaultPlan(ProjectSession &session, Progress *progress = nullptr);
};

} // namespace tessel
