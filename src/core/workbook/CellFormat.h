#pragma once

#include "core/workbook/CellBorder.h"

#include <QString>

#include <array>

namespace tessel {

/**
 * How a cell looks: colours, font, alignment, wrapping, borders and the number format code. A
 * plain value held by every Cell; a default-constructed CellFormat is the look of an untouched
 * cell. Colours and fonts are indexes into the workbook's palette and font table (-1 = none, the
 * painter's default), never RGB values or names, so that a lookup on the Workbook comes first.
 */
struct CellFormat
{
    // Font style bits.
    static constexpr int Bold = 2;
    static constexpr int Italic = 4;
    static constexpr int Underline = 8;
    static constexpr int StrikeOut = 16;

    // Alignment bits: one horizontal (1, 2, 4) plus one vertical (8, 16, 32); 0 = general
    // (text left, numbers right, vertically middle).
    static constexpr int AlignLeft = 1;
    static constexpr int AlignRight = 2;
    static constexpr int AlignHCenter = 4;
    static constexpr int AlignTop = 8;
    static constexpr int AlignBottom = 16;
    static constexpr int AlignVCenter = 32;
    static constexpr int HorizontalMask = AlignLeft | AlignRight | AlignHCenter;
    static constexpr int VerticalMask = AlignTop | AlignBottom | AlignVCenter;

    // Format codes that show a date text exactly as it was written.
    static constexpr int DateTextFormat = 7;
    static constexpr int DateFormat = 12;

    int textColor = -1;
    int backColor = -1;
    int font = -1;
    double fontSize = 0; // points; 0 = the painter's default size
    int fontStyle = 0;   // Bold | Italic | Underline | StrikeOut
    int alignment = 0;
    bool wrap = false;
    bool shrinkToFit = false;
    // Number format code, kept and passed on to exports. The text of a cell is always shown as
    // written; codes 7 and 12 mark date cells.
    int formatCode = 0;
    // The Excel number format code a number is shown, printed and exported with ("0.00%",
    // "#,##0.00", "\"￥\"#,##0.00" ...; see ExcelNumberFormat::displayText); empty: as written.
    QString numberFormat;
    std::array<CellBorder, 4> sides{}; // indexed by BorderSide Left..Bottom
    CellBorder diagonalUp;             // BorderSide::DiagonalUp (6)
    CellBorder diagonalDown;           // BorderSide::DiagonalDown (7)

    const CellBorder &border(BorderSide side) const;
    CellBorder &border(BorderSide side);

    bool operator==(const CellFormat &) const = default;
};

} // namespace tessel
