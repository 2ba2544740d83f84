#pragma once

#include <QString>

namespace tessel {

/**
 * A seal's name is also the base name of its picture file in the seal folder, so it must be a
 * plain file name on every system the program runs on. check() gives the message to show for a
 * name that is not, or an empty text for a good one; callers trim the name first.
 */
class SealName
{
public:
    static QString check(const QString &name);

    static QString emptyMessage();
    static QString badMessage();
};

} // namespace tessel
