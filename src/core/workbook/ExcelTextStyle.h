#pragma once

#include "core/workbook/CellFormat.h"
#include "core/workbook/WorkbookData.h"

#include <QList>

namespace tessel {

/**
 * The part of a cell style that the .xls and .xlsx readers build alike from their own style
 * records: alignment, wrap, shrink-to-fit and the font (name, size, style bits, colour). Each
 * reader passes its colour lookup, since the two formats store colours differently.
 */
class ExcelTextStyle
{
public:
    template <typename Xf, typename Font, typename ColourIndex>
    static void apply(CellFormat &format, const Xf &xf, const QList<Font> &fonts, WorkbookData *data,
                      ColourIndex colourIndex)
    {
        format.alignment = xf.alignment;
        format.wrap = xf.wrap;
        format.shrinkToFit = xf.shrink;
        if (xf.font < 0 || xf.font >= fonts.size())
            return;
        const Font &font = fonts[xf.font];
        if (!font.name.isEmpty())
            format.font = data->fontIndex(font.name);
        format.fontSize = font.size;
        format.fontStyle = font.style;
        format.textColor = colourIndex(font.color);
    }
};

} // namespace tessel
