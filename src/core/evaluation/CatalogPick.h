#pragma once

#include <QString>

namespace tessel {

struct CatalogPick
{
    int kind;
    QString code;
    QString name;
};

} // namespace tessel
