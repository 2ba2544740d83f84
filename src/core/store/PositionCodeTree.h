#pragma once

#include "core/shell/Progress.h"

#include <QList>
#include <QStringList>

namespace tessel {

class Progress;

/**
 * Builds a tree from rows ordered by position code, the way every tree of the program is built:
 * rows are attached by the length and order of their codes, never by their parent identifier.
 * A row whose code is not longer than the previous one climbs from the last created node while
 * that node's level is above (length / 3 − 2); otherwise it becomes a child of the last created
 * node. So a code more than one level deeper than the row before it still hangs one level below.
 */
class PositionCodeTree
{
public:
    // For each row, the index of its parent row, or -1 for a top-level row.
    static QList<int> parents(const QStringList &orderedCodes, Progress *progress = nullptr);
    // The depth of each row (0 for top-level) from a parents list.
    static QList<int> levels(const QList<int> &parents);
    // Fills `parent` and `level` of rows given in code order (each with an `idxCode`),
    // reporting the walk under `text`.
    template <typename Row> static void attach(QList<Row> &rows, Progress *progress, const QString &text);
};

template <typename Row> void PositionCodeTree::attach(QList<Row> &rows, Progress *progress, const QString &text)
{
    QStringList codes;
    codes.reserve(rows.size());
    for (const Row &row : std::as_const(rows))
        codes << row.idxCode;
    if (progress)
        progress->begin(text, int(codes.size()));
    const QList<int> parentOf = parents(codes, progress);
    const QList<int> levelOf = levels(parentOf);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i].parent = parentOf.at(i);
        rows[i].level = levelOf.at(i);
    }
    if (progress)
        progress->end();
}

} // namespace tessel
