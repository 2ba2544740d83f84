#pragma once

#include <array>

namespace tessel {

/**
 * How one sheet is printed: margins, orientation, scale and paper. A plain value held by Sheet.
 * Margins are in 0.1 mm, indexed 0 left, 1 top, 2 right, 3 bottom. The paper size is a
 * PaperSize code (0 = A4); convert it through PaperSize, not by casting to QPageSize.
 */
struct PrintSettings
{
    static constexpr int Portrait = 0;
    static constexpr int Landscape = 1;
    static constexpr int MarginLeft = 0;
    static constexpr int MarginTop = 1;
    static constexpr int MarginRight = 2;
    static constexpr int MarginBottom = 3;

    std::array<int, 4> margins{150, 200, 150, 200};
    int orientation = Portrait;
    double scale = 1.0;
    int paperSize = 0;

    bool operator==(const PrintSettings &) const = default;
};

} // namespace tessel
