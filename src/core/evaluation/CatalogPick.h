#pragma once

#include <QString>

namespace tessel {

/**
 * The entry chosen in the division picker: its kind (Division 0 = 分部, SubDivision 1 = 子分部),
 * code and name. Code and name are empty when the chosen list was empty.
 */
struct CatalogPick
{
    enum Kind { Division = 0, SubDivision = 1 };

    int kind = SubDivision;
    QString code;
    QString name;
    bool operator==(const CatalogPick &) const = default;
};

} // namespace tessel
