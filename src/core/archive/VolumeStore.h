#pragma once

#include "core/archive/ArchiveVolume.h"

#include <QList>
#include <QString>

namespace tessel {

class DbConnection;

/**
 * The stored archive volume plan of a project (`zl_ArchiveVolume`, `zl_ArchiveDocument`) and its
 * page limit (`conf_ArchivePages` of zl_config). Documents are stored by node identifier; on
 * reading, names and codes come from the node table and a table that is no longer visible drops
 * out of its volume. Saving replaces the whole plan in one transaction.
 */
class VolumeStore
{
public:
    // False with the reason when the tables cannot be read; an empty plan is no failure.
    static bool load(const DbConnection &db, QList<ArchiveVolume> *volumes, QString *error = nullptr);
    // The visible tables in tree order with names, codes and edit dates.
    static bool tables(const DbConnection &db, QList<ArchiveVolume::Document> *tables,
                       QString *error = nullptr);
    static bool save(DbConnection &db, const QList<ArchiveVolume> &volumes, QString *error = nullptr);
    // The page limit per volume; VolumePlan::DefaultPageLimit when none is set.
    static int pageLimit(const DbConnection &db);
    static bool setPageLimit(DbConnection &db, int pages, QString *error = nullptr);
};

} // namespace tessel
