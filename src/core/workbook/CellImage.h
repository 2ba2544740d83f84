#pragma once

namespace tessel {

/**
 * The picture shown inside a cell: an index into the workbook's image list (-1 = none) and how it
 * is placed in the cell (or its merged range). Style: 0 original size, 1 stretched to fill,
 * 2 fitted keeping its proportions. Horizontal and vertical: 0 start (left / top), 1 end (right /
 * bottom), 2 centre. The editor's "insert picture" uses style 2, centred both ways.
 */
struct CellImage
{
    static constexpr int OriginalSize = 0;
    static constexpr int Stretch = 1;
    static constexpr int Fit = 2;
    static constexpr int Start = 0;
    static constexpr int End = 1;
    static constexpr int Center = 2;

    int index = -1;
    int style = Fit;
    int horizontal = Center;
    int vertical = Center;

    bool isSet() const { return index >= 0; }
    bool operator==(const CellImage &) const = default;
};

} // namespace tessel
