/*
 * Builds the measured volume plan of an open project in make(): it reads the cover defaults and
 * the tables, then either keeps the stored volumes or splits the tables into default volumes. In
 * both cases every document's pages are counted first, so a split or a contents page rests on the
 * same count. plan() prefers the stored plan; defaultPlan() skips it.
 */
#include "core/archive/ArchivePlanner.h"

#include "core/archive/VolumeStore.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectSession.h"
#include "core/store/ProjectWizard.h"
#include "core/table/ProjectValues.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

ArchivePlanner::Result make(ProjectSession &session, bool useStored, Progress *progress)
{
    ArchivePlanner::Result result;
    DbConnection &db = session.connection();
    result.defaults = VolumePlan::defaults(ProjectValues::read(db));
    QList<ArchiveVolume::Document> tables;
    if (!VolumeStore::tables(db, &tables, &result.error))
        return result;
    // An empty stored plan counts as none: stored stays false and the default split below runs
    // instead.
    if (useStored) {
        if (!VolumeStore::load(db, &result.volumes, &result.error))
            return result;
        result.stored = !result.volumes.isEmpty();
    }
    if (result.stored) {
        // Tables that no stored volume holds are reported by name in unplaced; they are not added
        // to any volume.
        QSet<QString> placed;
        for (const ArchiveVolume &volume : std::as_const(result.volumes))
            for (const ArchiveVolume::Document &document : volume.documents)
                placed.insert(document.nodeId);
        for (const ArchiveVolume::Document &table : std::as_const(tables))
            if (!placed.contains(table.nodeId))
                result.unplaced << table.name;
        // A false return is reported as cancellation, leaving ok false and the volumes unmeasured
        // or partly measured.
        if (!ArchiveMeasure::measure(session, result.volumes, &result.failed, progress)) {
            result.error = u"已取消"_s;
            return result;
        }
        result.ok = true;
        return result;
    }
    QList<NodeRow> rows;
    if (!NodeStore(db).rows(NodeStore::Selection::Visible, rows)) {
        result.error = db.lastError();
        return result;
    }
    // Measure first: the split needs every document's pages.
    QList<ArchiveVolume> all(1);
    // All tables go into one scratch volume so a single measure call fills their pages; the split
    // below reads the measured copies in all[0], not tables.
    all[0].documents = tables;
    if (!ArchiveMeasure::measure(session, all, &result.failed, progress)) {
        result.error = u"已取消"_s;
        return result;
    }
    result.volumes = VolumePlan::fromGroups(VolumePlan::groups(rows, all[0].documents), result.defaults,
                                            VolumeStore::pageLimit(db));
    result.ok = true;
    return result;
}

} // namespace

ArchivePlanner::Result ArchivePlanner::plan(ProjectSession &session, Progress *progress)
{
    return make(session, true, progress);
}

ArchivePlanner::Result ArchivePlanner::defaultPlan(ProjectSession &session, Progress *progress)
{
    return make(session, false, progress);
}

} // namespace tessel
