/*
 * Turns rows sorted by position code into parent indexes and depths in one pass that keeps only
 * the last created row.
 */
#include "core/store/PositionCodeTree.h"

#include "core/shell/Progress.h"

namespace tessel {

QList<int> PositionCodeTree::parents(const QStringList &orderedCodes, Progress *progress)
{
    QList<int> parent(orderedCodes.size(), -1);
    QList<int> level(orderedCodes.size(), 0);
    int last = -1;
    qsizetype previousLength = 0;
    for (qsizetype i = 0; i < orderedCodes.size(); ++i) {
        const qsizetype length = orderedCodes.at(i).size();
        int walked = last;
        if (previousLength >= length) {
            // Example: after "001001001", "001002" gets limit 0, so the walk climbs from level 2
            // to the level-0 row "001" and hangs below it.
            const qsizetype limit = length / 3 - 2;
            while (walked != -1 && level.at(walked) > limit)
                walked = parent.at(walked);
        }
        parent[i] = walked;
        level[i] = walked == -1 ? 0 : level.at(walked) + 1;
        last = int(i);
        previousLength = length;
        if (progress)
            progress->step();
    }
    return parent;
}

QList<int> PositionCodeTree::levels(const QList<int> &parents)
{
    QList<int> level(parents.size(), 0);
    // In a list from parents() every parent index is earlier, so its level is already set.
    for (qsizetype i = 0; i < parents.size(); ++i)
        level[i] = parents.at(i) < 0 ? 0 : level.at(parents.at(i)) + 1;
    return level;
}

} // namespace tessel
