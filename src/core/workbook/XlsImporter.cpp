/*
 * Turns the records of a legacy Excel workbook into WorkbookData, one sheet at a time. read lets
 * BiffWorkbookReader parse the file. buildSheet then turns each sheet layout into a Sheet with its
 * cells, grid size, widths, heights, merges and print settings, and addPictures adds its floating
 * pictures. One BlipImages and one cell budget are shared by every sheet, so a picture used on
 * several sheets enters the image list once and MaxCells covers the whole workbook. A file the
 * reader identifies only as another BIFF version goes to FreexlReader instead.
 */
#include "core/workbook/XlsImporter.h"

#include "core/workbook/BiffDrawings.h"
#include "core/workbook/BiffWorkbookReader.h"
#include "core/workbook/CompoundFile.h"
#include "core/workbook/FreexlReader.h"
#include "core/workbook/SheetExtent.h"
#include "core/workbook/SheetGeometry.h"
#include "core/workbook/WorkbookData.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// The drawing group's pictures, entered into the workbook's image list when a sheet first shows
// one; a blip Qt cannot read is left out.
class BlipImages
{
public:
    BlipImages(const QByteArray &drawingGroup, WorkbookData *data, QStringList *notes)
        : m_blips(BiffDrawings::blipStore(drawingGroup)), m_data(data), m_notes(notes)
    {}
    // Blip numbers are 1-based into the drawing group's blip store. The result, including -1, is
    // cached per blip, so each picture is appended and each note is written at most once, however
    // many anchors use it.
    int imageIndex(int blip)
    {
        if (blip < 1 || blip > m_blips.size())
            return -1;
        auto it = m_indexes.constFind(blip);
        if (it != m_indexes.constEnd())
            return *it;
        QByteArray bytes = m_blips[blip - 1];
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Only bytes whose format QImageReader recognises enter the image list.
        const int index =
            !bytes.isEmpty() && QImageReader(&buffer).canRead() ? m_data->appendImage(bytes) : -1;
        if (index < 0 && m_notes)
            m_notes->append(SheetExtent::unreadablePictureNote(QStringLiteral("#%1").arg(blip)));
        m_indexes.insert(blip, index);
        return index;
    }

private:
    QList<QByteArray> m_blips;
    WorkbookData *m_data;
    QStringList *m_notes;
    QHash<int, int> m_indexes;
};

// Floating pictures from the sheet's drawing: the anchor's cells and offsets (fractions of the
// cell) become a position and size in pixels, re-anchored at the cell that holds the corner.
void addPictures(const QList<BiffDrawings::Anchor> &anchors, BlipImages &images, Sheet *sheet)
{
    const SheetGeometry geometry(*sheet);
    // Anchor columns and rows count from 0, while the geometry counts from 1, hence the +1,
    // clamped into the grid. Offsets are in 1/1024 of the cell width and 1/256 of its height: dx
    // 512 in a 64-pixel-wide cell gives 32 pixels.
    auto corner = [&](int col, int dx, int row, int dy) {
        const int c = std::clamp(col + 1, 1, geometry.columnCount());
        const int r = std::clamp(row + 1, 1, geometry.rowCount());
        const QRect cell = geometry.cellRect(c, r);
        return cell.topLeft() +
               QPoint(std::min(dx, 1024) * cell.width() / 1024, std::min(dy, 256) * cell.height() / 256);
    };
    int serial = 0;
    for (const BiffDrawings::Anchor &a : anchors) {
        const int index = images.imageIndex(a.blip);
        if (index < 0)
            continue;
        const QPoint topLeft = corner(a.col1, a.dx1, a.row1, a.dy1);
        const QPoint bottomRight = corner(a.col2, a.dx2, a.row2, a.dy2);
        // The picture is re-anchored at whichever cell holds its top-left pixel, with the
        // remainder kept as the offset. For example, dx 1024 lands on the left edge of the next
        // cell.
        const int col = geometry.columnAt(topLeft.x());
        const int row = geometry.rowAt(topLeft.y());
        const QPoint offset = topLeft - geometry.cellRect(col, row).topLeft();
        // Names must be unique on the sheet. A second picture of image 3 becomes img3_1, and
        // serial keeps rising across the whole loop.
        QString name = u"img%1"_s.arg(index);
        while (sheet->floatingImage(name))
            name = u"img%1_%2"_s.arg(index).arg(++serial);
        sheet->addFloatingImage({name, index, col, row, offset.x(), offset.y(),
                                 std::max(0, bottomRight.x() - topLeft.x()),
                                 std::max(0, bottomRight.y() - topLeft.y())});
    }
}

// A sheet from the records: the cells with a value, the empty cells whose style shows (borders,
// fills), the merges, sizes and print settings; the grid just holds them. Oversized merges are
// left out with a note; cells beyond the budget fail the sheet.
bool buildSheet(const BiffWorkbookReader &records, const BiffWorkbookReader::SheetLayout &layout,
                WorkbookData *data, BlipImages &images, qint64 *cellBudget, Sheet *out, QStringList *notes,
                QString *error)
{
    // Merges go through SheetExtent first. A false return fails the whole read.
    QList<CellRange> merges = layout.merges;
    if (!SheetExtent::screenMerges(layout.name, &merges, notes, error))
        return false;
    QList<std::pair<CellPos, Cell>> cells;
    int lastCol = 0;
    int lastRow = 0;
    auto add = [&](quint32 key, const Cell &cell) {
        const CellPos pos = Sheet::position(key);
        cells.append({pos, cell});
        lastCol = std::max(lastCol, pos.col);
        lastRow = std::max(lastRow, pos.row);
    };
    // Text cells come first, formatted through their XF index when the sheet styles them. A cell
    // that still reports itself empty is not stored.
    for (auto it = layout.texts.begin(); it != layout.texts.end(); ++it) {
        Cell cell;
        cell.text = it.value();
        const int xf = layout.cellStyles.value(it.key(), -1);
        if (xf >= 0)
            cell.format = records.format(xf, data);
        if (!cell.isEmpty())
            add(it.key(), cell);
    }
    // Then come style-only cells: positions already handled as text are skipped, and a cell is
    // kept only when its format shows something.
    for (auto it = layout.cellStyles.begin(); it != layout.cellStyles.end(); ++it) {
        if (layout.texts.contains(it.key()))
            continue;
        Cell cell;
        cell.format = records.format(it.value(), data);
        if (SheetExtent::holdsSomething(cell))
            add(it.key(), cell);
    }
    *cellBudget -= cells.size();
    // The budget is shared across sheets, so the refusal comes as soon as the workbook's running
    // total passes MaxCells, before this sheet's grid is built.
    if (*cellBudget < 0) {
        *error = WorkbookData::tooManyCellsReason();
        return false;
    }
    for (const CellRange &merge : std::as_const(merges)) {
        lastCol = std::max(lastCol, merge.col2);
        lastRow = std::max(lastRow, merge.row2);
    }
    const QList<BiffDrawings::Anchor> pictures = BiffDrawings::pictures(layout.drawing);
    // The grid also reaches one past each picture's bottom-right anchor cell, capped below the
    // sheet maximum, so that corner falls inside the grid when addPictures clamps to it.
    for (const BiffDrawings::Anchor &a : pictures) {
        lastCol = std::max(lastCol, std::min(Sheet::MaxColumnCount - 1, a.col2 + 1));
        lastRow = std::max(lastRow, std::min(Sheet::MaxRowCount - 1, a.row2 + 1));
    }
    // Counts are one more than the last index used, since columns and rows are addressed from 1 up
    // to below the count. A sheet with no used column gets the default size.
    Sheet sheet = lastCol ? Sheet(layout.name, lastCol + 1, lastRow + 1)
                          : Sheet(layout.name, Sheet::DefaultColumnCount, Sheet::DefaultRowCount);
    sheet.reserveCells(int(cells.size()));
    for (const auto &[pos, cell] : std::as_const(cells))
        sheet.setCell(pos.col, pos.row, cell);
    // Every column and row gets a size: its own from the records, otherwise the sheet's default.
    for (int col = 1; col < sheet.colCount(); ++col)
        sheet.setColumnWidth(col, layout.columnWidths.value(col, layout.defaultColumnWidth));
    for (int row = 1; row < sheet.rowCount(); ++row)
        sheet.setRowHeight(row, layout.rowHeights.value(row, layout.defaultRowHeight));
    for (const CellRange &merge : std::as_const(merges))
        sheet.merge(merge);
    sheet.setPrintSettings(layout.print);
    // Pictures come last because their pixel positions depend on the widths and heights set above.
    addPictures(pictures, images, &sheet);
    *out = sheet;
    return true;
}

} // namespace

bool XlsImporter::read(const QString &path, WorkbookData *out, QString *error, QStringList *notes)
{
    // error may be null, so every failure goes through this guard.
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Checked first so that a missing file gets its own message instead of the reader's.
    if (!QFile::exists(path))
        return fail(u"the file does not exist: %1"_s.arg(path));
    BiffWorkbookReader records;
    QString recordError;
    if (records.read(path, &recordError)) {
        WorkbookData data;
        QStringList found;
        qint64 cellBudget = WorkbookData::MaxCells;
        BlipImages images(records.drawingGroup(), &data, &found);
        for (const BiffWorkbookReader::SheetLayout &layout : records.sheets()) {
            Sheet sheet;
            QString sheetError;
            if (!buildSheet(records, layout, &data, images, &cellBudget, &sheet, &found, &sheetError))
                return fail(sheetError);
            data.sheets.append(sheet);
        }
        if (data.sheets.isEmpty())
            return fail(u"the workbook has no sheets"_s);
        *out = data;
        // Notes are appended, not replaced, and only on success, like *out.
        if (notes)
            *notes += found;
        return true;
    }
    // freexl only gets a sound file in a BIFF version we do not read ourselves: it crashes on
    // damaged ones, and our reader checks every length and index.
    if (records.isEncrypted() || !records.isOtherVersion())
        return fail(recordError);
    // This path brings values only: no formats, merges or pictures.
    return FreexlReader::read(path, out, error);
}

} // namespace tessel
