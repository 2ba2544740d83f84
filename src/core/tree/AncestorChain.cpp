/*
 * Builds ancestor chains from position codes alone. ancestorCodes() cuts a code into its
 * whole-level prefixes, and resolve() gathers the prefixes of all requested codes into one set and
 * fetches their rows in a single store call. It then joins each code's found names, nearest first;
 * of() is resolve() for one code.
 */
#include "core/tree/AncestorChain.h"

#include "core/store/NodeStore.h"
#include "core/store/PositionCode.h"

#include <QSet>

namespace tessel {

QStringList AncestorChain::ancestorCodes(const QString &idxCode)
{
    QStringList codes;
    const int step = PositionCode::DigitsPerLevel;
    // Starts at the longest whole-level prefix shorter than the code. With three-digit levels,
    // "001002003" (size 9) starts at 6, giving "001002" then "001". An empty code starts at 0 and
    // yields nothing.
    for (qsizetype length = ((idxCode.size() - 1) / step) * step; length >= step; length -= step)
        codes << idxCode.left(length);
    return codes;
}

bool AncestorChain::resolve(const DbConnection &db, const QStringList &idxCodes,
                            QHash<QString, QString> *chains, QString *error)
{
    QSet<QString> wanted;
    for (const QString &code : idxCodes)
        for (const QString &ancestor : ancestorCodes(code))
            wanted.insert(ancestor);
    // One statement for every row, however many there are.
    const NodeStore store(db);
    QList<NodeRow> found;
    if (!store.rowsWithCodes(wanted, found)) {
        if (error)
            *error = store.lastError();
        return false;
    }
    QHash<QString, QString> names;
    // Should two visible rows share a code, the first in code order names the level.
    for (const NodeRow &row : found)
        if (!names.contains(row.idxCode))
            names.insert(row.idxCode, row.name);
    for (const QString &code : idxCodes) {
        QStringList parts;
        for (const QString &ancestor : ancestorCodes(code)) {
            const auto name = names.constFind(ancestor);
            // A prefix with no returned row is simply left out of the chain.
            if (name != names.cend())
                parts << *name;
        }
        chains->insert(code, parts.join(Separator));
    }
    return true;
}

QString AncestorChain::of(const DbConnection &db, const QString &idxCode)
{
    QHash<QString, QString> chains;
    if (!resolve(db, {idxCode}, &chains))
        return {};
    return chains.value(idxCode);
}

} // namespace tessel
