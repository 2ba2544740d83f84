#pragma once

#include <QString>

namespace tessel {

/**
 * Identifiers of bundled content. Ids written in the sources are checked and upper-cased; rows
 * that the sources do not name one by one (catalog entries, standard-set rows, value options)
 * get a name-based UUID derived from a fixed id and a key, so two builds write the same ids.
 */
class StableId
{
public:
    // The id in the program's form (36 characters, upper case), or empty when text is no GUID.
    static QString checked(const QString &text);
    // A name-based (version 5) id under the namespace id.
    static QString derive(const QString &namespaceId, const QString &key);
};

} // namespace tessel
