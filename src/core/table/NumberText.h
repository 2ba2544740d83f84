#pragma once

#include <QString>

namespace tessel {

/**
 * How table code writes computed numbers into cells: the shortest text that reads back as the
 * same number (at most 15 significant digits), fixed decimals, and the half-up rounding to two
 * decimals that evaluation sheets use.
 */
class NumberText
{
public:
    static QString shortest(long double value);
    // "0.00"-style: exactly `decimals` places.
    static QString fixed(long double value, int decimals);
    // |x| + 1e-10 rounded half up at the second decimal, sign put back; unrounded on overflow.
    static long double roundHalfUp2(long double value);
};

} // namespace tessel
