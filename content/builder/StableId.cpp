/*
 * Normalises GUID text to upper case without braces, and derives version 5 UUIDs from a namespace
 * and key.
 */
#include "StableId.h"

#include <QUuid>

namespace tessel {

QString StableId::checked(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    // Only the 36-character form without braces passes.
    if (id.isNull() || text.size() != 36)
        return {};
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString StableId::derive(const QString &namespaceId, const QString &key)
{
    return QUuid::createUuidV5(QUuid::fromString(namespaceId), key).toString(QUuid::WithoutBraces).toUpper();
}

} // namespace tessel
