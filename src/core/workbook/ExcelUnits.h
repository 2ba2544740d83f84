#pragma once

#include <QtGlobal>

namespace tessel {

/**
 * Unit conversions between Excel files and the model, which measures rows and columns in pixels
 * of 1/96 inch. Excel measures column widths in characters of the default font's digit width
 * (7 pixels for the usual fonts), row heights in points, drawing offsets in EMU, and legacy .xls
 * widths in 1/256 characters and heights in twips. Stateless.
 */
class ExcelUnits
{
public:
    static constexpr double DigitWidth = 7.0; // pixels per character of column width
    static constexpr double EmuPerPixel = 9525.0;

    static int pixelsFromCharacters(double width) { return qRound(width * DigitWidth); }
    static double charactersFromPixels(int pixels) { return pixels / DigitWidth; }
    static int pixelsFromPoints(double points) { return qRound(points * 96.0 / 72.0); }
    static double pointsFromPixels(int pixels) { return pixels * 72.0 / 96.0; }
    static int pixelsFromEmu(qint64 emu) { return qRound(emu / EmuPerPixel); }
    static int pixelsFromTwips(int twips) { return qRound(twips / 15.0); }
    static int pixelsFromBiffWidth(int width256) { return qRound(width256 / 256.0 * DigitWidth); }
    // Margins: the model's 0.1 mm against Excel's inches.
    static double inchesFromTenthMm(int tenths) { return tenths / 254.0; }
    static int tenthMmFromInches(double inches) { return qRound(inches * 254.0); }
};

} // namespace tessel
