/*
 * Loads the rows for the project tree in three selections and hands each successful read to
 * PositionCodeTree::attach, with an optional progress. The filtered load first asks for the
 * visible table codes, widens them to every code above them, then fetches those rows in one call.
 */
#include "core/tree/DocumentTreeLoader.h"

#include "core/shell/Progress.h"
#include "core/store/NodeStore.h"
#include "core/store/PositionCodeTree.h"

#include <QSet>

namespace tessel {

namespace {

const QString LoadingText = QStringLiteral("正在装载项目结构中...");

bool attached(bool read, QList<NodeRow> &rows, Progress *progress, const QString &text = LoadingText)
{
    // A failed read returns at once, and nothing is attached.
    if (!read)
        return false;
    PositionCodeTree::attach(rows, progress, text);
    return true;
}

} // namespace

bool DocumentTreeLoader::loadWhole(const DbConnection &db, QList<NodeRow> &rows, Progress *progress)
{
    return attached(NodeStore(db).rows(NodeStore::Selection::Visible, rows), rows, progress);
}

bool DocumentTreeLoader::loadFiltered(const DbConnection &db, QList<NodeRow> &rows, Progress *progress)
{
    const NodeStore store(db);
    // Every table code and each of its proper prefixes of whole levels.
    QSet<QString> codes;
    for (const QString &code : store.visibleTableCodes()) {
        codes.insert(code);
        for (qsizetype length = PositionCode::DigitsPerLevel; length < code.size();
             length += PositionCode::DigitsPerLevel)
            codes.insert(code.left(length));
    }
    rows.clear();
    // No tables means an empty tree: true, with no further query and nothing to attach.
    if (codes.isEmpty())
        return true;
    return attached(store.rowsWithCodes(codes, rows), rows, progress);
}

bool DocumentTreeLoader::loadDirectoriesAndTemplates(const DbConnection &db, QList<NodeRow> &rows,
                                                     Progress *progress)
{
    return attached(NodeStore(db).rows(NodeStore::Selection::DirectoriesAndTemplates, rows), rows, progress,
                    QStringLiteral("正在装载项目结构..."));
}

} // namespace tessel
