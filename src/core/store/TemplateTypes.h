#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The 17 template families a project can be made from (`tlin_Type` indexes this list). Types 5
 * (municipal), 14 (highway) and 16 (water conservancy) change how inspection locations are named.
 */
class TemplateTypes
{
public:
    static constexpr int Count = 17;
    static constexpr int Municipal = 5;
    static constexpr int Highway = 14;
    static constexpr int WaterConservancy = 16;

    static const QStringList &names();
    // The name of a type index, empty for an index outside the list.
    static QString name(int type);
};

} // namespace tessel
