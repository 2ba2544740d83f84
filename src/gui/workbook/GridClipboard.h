#pragma once

#include "core/workbook/CellBlock.h"

class QMimeData;

namespace tessel {

/**
 * The clipboard of the grid: a copied block keeps its formats inside the program, while other
 * programs see its tab-separated text. A block is recognised by a token in the mime data, so a
 * later copy in another program is never mistaken for it.
 */
class GridClipboard
{
public:
    static void put(const CellBlock &block);
    // The program's own block when the clipboard still holds it.
    static bool ownBlock(CellBlock *block);
    static QString mimeType();
};

} // namespace tessel
