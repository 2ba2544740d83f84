/*
 * Works out which part of a sheet holds content, by one test per cell. holdsSomething judges a
 * single cell; contentArea grows a range anchored at (1, 1) over such cells, over the merges they
 * start and over the floating images; clipped trims a merge to that range; screenMerges filters
 * the merges a reader found. contentArea needs a SheetGeometry built from the same sheet, because
 * floating images are placed in pixels and mapped back to cells through it.
 */
#include "core/workbook/SheetExtent.h"

#include "core/workbook/CellName.h"
#include "core/workbook/Sheet.h"
#include "core/workbook/SheetGeometry.h"

#include <algorithm>

namespace tessel {

bool SheetExtent::holdsSomething(const Cell &cell)
{
    // Only marks on the cell count: text, picture, check box, fill, any of the four sides or
    // either diagonal. A cell that has only a font, a number format or an alignment stays outside
    // the area.
    const CellFormat &f = cell.format;
    return !cell.text.isEmpty() || cell.image.isSet() || cell.controlKind == Cell::ControlCheckBox ||
           f.backColor >= 0 || f.diagonalUp.isVisible() || f.diagonalDown.isVisible() ||
           std::any_of(f.sides.begin(), f.sides.end(), [](const CellBorder &b) { return b.isVisible(); });
}

std::optional<CellRange> SheetExtent::contentArea(const Sheet &sheet, const SheetGeometry &geometry)
{
    // Both start at 0, so a sheet with nothing to show leaves them below 1 and the call ends in
    // nullopt.
    int lastCol = 0;
    int lastRow = 0;
    auto extend = [&](int col, int row) {
        lastCol = std::max(lastCol, col);
        lastRow = std::max(lastRow, row);
    };
    for (const CellPos &pos : sheet.usedCells()) {
        if (holdsSomething(sheet.cell(pos.col, pos.row)))
            extend(pos.col, pos.row);
    }
    for (const CellRange &merge : sheet.merges()) {
        // Only the merge's top-left cell is tested, so a merge over an empty first cell adds
        // nothing. Cells under it that hold something were already counted by the loop above.
        // Oversized merges never widen the area.
        if (!isOversized(merge) && holdsSomething(sheet.cell(merge.col1, merge.row1)))
            extend(merge.col2, merge.row2);
    }
    for (const FloatingImage &image : sheet.floatingImages()) {
        // The far corner is the origin plus the size minus one pixel. For example, a 72-pixel-wide
        // image at x 0 of column 1 with default widths ends at pixel 71, which is still column 1,
        // not column 2. A zero size gives the origin's own cell.
        const QPoint origin = geometry.cellRect(image.col, image.row).topLeft() + QPoint(image.x, image.y);
        extend(geometry.columnAt(origin.x() + std::max(0, image.width - 1)),
               geometry.rowAt(origin.y() + std::max(0, image.height - 1)));
    }
    // columnAt already clamps the image corners; this also stops merges that reach past the grid
    // from widening the area beyond the last column or row.
    lastCol = std::min(lastCol, geometry.columnCount());
    lastRow = std::min(lastRow, geometry.rowCount());
    if (lastCol < 1 || lastRow < 1)
        return std::nullopt;
    return CellRange(1, 1, lastCol, lastRow);
}

std::optional<CellRange> SheetExtent::clipped(const CellRange &merge, const CellRange &area)
{
    if (!merge.intersects(area))
        return std::nullopt;
    return CellRange(std::max(merge.col1, area.col1), std::max(merge.row1, area.row1),
                     std::min(merge.col2, area.col2), std::min(merge.row2, area.row2));
}

bool SheetExtent::screenMerges(const QString &sheetLabel, QList<CellRange> *merges, QStringList *notes,
                               QString *error)
{
    using namespace Qt::StringLiterals;
    // Over the limit the whole call fails and *merges is left as it was.
    if (merges->size() > Sheet::MaxMerges) {
        if (error)
            *error = QStringLiteral("工作表“%1”的合并区域超过 %2 个").arg(sheetLabel).arg(Sheet::MaxMerges);
        return false;
    }
    // Walking backwards keeps the indexes of unvisited merges valid after removeAt. Prepending
    // each note keeps the notes in the merges' original order.
    for (qsizetype i = merges->size() - 1; i >= 0; --i) {
        const CellRange &m = merges->at(i);
        if (!isOversized(m))
            continue;
        if (notes)
            notes->prepend(
                QStringLiteral("工作表“%1”：合并区域 %2:%3 有 %4 个单元格，超过 %5 个，未合并")
                    .arg(sheetLabel, CellName::name(m.col1, m.row1), CellName::name(m.col2, m.row2))
                    .arg(qint64(m.columnCount()) * m.rowCount())
                    .arg(MaxMergeCells));
        merges->removeAt(i);
    }
    return true;
}

QString SheetExtent::unreadablePictureNote(const QString &picture)
{
    return QStringLiteral("图片“%1”的格式无法显示（如 EMF、WMF 矢量图），已略过").arg(picture);
}

} // namespace tessel
