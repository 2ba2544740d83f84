#pragma once

#include <QString>

namespace tessel {

/**
 * A picture that floats over a sheet instead of sitting in a cell (seals, signatures, pasted
 * screenshots). It is anchored at a cell, so inserting or deleting rows and columns moves it with
 * that cell; x and y are the offset in pixels from the anchor cell's top-left corner, width and
 * height its size in pixels. Names are unique within a sheet; the editor names them "img" plus
 * the image index.
 */
struct FloatingImage
{
    QString name;
    int imageIndex = -1;
    int col = 1;
    int row = 1;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const FloatingImage &) const = default;
};

} // namespace tessel
