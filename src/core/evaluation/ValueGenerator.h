#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessel {

/**
 * Draws the measured values of one run of cells: plausible deviations between two bounds, written
 * the way inspectors write them (whole numbers, or a fixed number of decimals with ".").
 *
 * The random source is handed in, so tests can fix it; it must return a whole number drawn
 * uniformly from [low, high], both ends included.
 */
class ValueGenerator
{
public:
    using RandomInt = std::function<qint64(qint64 low, qint64 high)>;

    // The bounds of one standard-set row under the standard in force.
    struct Bounds
    {
        double upper = 0; // tolerance: values above are marked
        double lower = 0; // tolerance: values below are marked
        int decimals = 0; // of the values written
        QString high;     // upper generation bound, the tolerance stretched by the error ratio
        QString low;      // lower generation bound
    };

    // H and L cut to five decimals, the format from their decimals, the generation bounds
    // stretched by the error ratio E (percent) and written in that format.
    static Bounds bounds(double upper, double lower, double errRate);

    // n values between the texts high and low (their order does not matter).
    static QStringList values(const QString &high, const QString &low, int n, const RandomInt &random);

    // A uniform source seeded with `seed` (one generator shared by the copies of the function).
    static RandomInt seeded(quint64 seed);
    // A uniform source seeded from the clock.
    static RandomInt fromClock();

    // ---- The number rules shared with the evaluation ----------------------------------------------
    // The value as "0.#####" would write it, read back.
    static double toFiveDecimals(double value);
    // Digits after the point in the shortest writing with 15 significant digits (0.5 has 1, -2 has 0).
    static int decimalsOf(double value);
    // The value with exactly `decimals` decimals, halves rounded away from zero; never "-0".
    static QString fixed(double value, int decimals);
};

} // namespace tessel
