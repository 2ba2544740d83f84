#pragma once

#include <QString>

namespace tessel {

/**
 * Compaction of a closed database file into another (or the same) file. The compacted copy is
 * completed beside the target and renamed over it, so the target is never half written.
 */
class Compactor
{
public:
    // Refuses a source that is in use; an error leaves source and target unchanged.
    static bool compact(const QString &source, const QString &target, QString *error = nullptr);
};

} // namespace tessel
