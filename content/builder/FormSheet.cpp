/*
 * Builds one single-sheet workbook form cell by cell. Every cell change goes through edit, which
 * reads the cell, lets a lambda change it and writes it back, so each helper touches only its own
 * fields. Helpers such as bind and numberRun, along with the StandardRow list, also record what
 * the project database needs, while notes and fill colours mark the value cells on the sheet
 * itself. finish must come last: it protects the remaining labels, fills in missing fonts, scales
 * printing to one page and returns the workbook.
 */
#include "FormSheet.h"

#include "core/workbook/Cell.h"
#include "core/workbook/SheetPaginator.h"

#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tessel {

FormSheet::FormSheet(int colCount, int rowCount)
{
    // Every accessor here uses sheets[0], and rows and columns are addressed from 1 up to lastRow
    // and lastCol.
    m_data = WorkbookData::newWorkbook();
    m_data.sheets[0].setColCount(colCount);
    m_data.sheets[0].setRowCount(rowCount);
    m_data.fontIndex(u"宋体"_s);
}

void FormSheet::setColumnWidths(const QList<int> &widths)
{
    // Widths go to column i + 1, so widths[0] sizes column 1.
    for (int i = 0; i < widths.size(); ++i)
        sheet().setColumnWidth(i + 1, widths.at(i));
}

void FormSheet::setRowHeight(int row, int height)
{
    sheet().setRowHeight(row, height);
}

void FormSheet::setLandscape(bool landscape)
{
    PrintSettings settings = sheet().printSettings();
    settings.orientation = landscape ? PrintSettings::Landscape : PrintSettings::Portrait;
    sheet().setPrintSettings(settings);
}

void FormSheet::edit(int col, int row, const std::function<void(Cell &)> &fn)
{
    // The cell is read, changed and written back, so any field the lambda does not set keeps its
    // value.
    Cell cell = sheet().cell(col, row);
    fn(cell);
    sheet().setCell(col, row, cell);
}

void FormSheet::put(const CellRange &range, const QString &text, const Style &style)
{
    // The merge comes before the text, so the text sits in the block's top-left cell; a single
    // cell is never merged.
    if (!range.isSingleCell())
        sheet().merge(range);
    edit(range.col1, range.row1, [&](Cell &cell) { cell.text = text; });
    setStyle(range, style);
}

void FormSheet::put(const CellRange &range, const QString &text)
{
    put(range, text, Style());
}

void FormSheet::setStyle(const CellRange &range, const Style &style)
{
    // Every call overwrites font, size, bold, alignment and wrap on each cell of the range, so a
    // later setStyle on the same cells discards an earlier bold or size instead of adding to it. A
    // size of 0 falls back to BaseFontSize, and an alignment of 0 falls back to left and middle.
    const int font = m_data.fontIndex(style.font.isEmpty() ? u"宋体"_s : style.font);
    for (int row = range.row1; row <= range.row2; ++row) {
        for (int col = range.col1; col <= range.col2; ++col) {
            edit(col, row, [&](Cell &cell) {
                cell.format.font = font;
                cell.format.fontSize = style.size > 0 ? style.size : BaseFontSize;
                cell.format.fontStyle = style.bold ? CellFormat::Bold : 0;
                cell.format.alignment =
                    style.align ? style.align : CellFormat::AlignLeft | CellFormat::AlignVCenter;
                cell.format.wrap = style.wrap;
            });
        }
    }
}

void FormSheet::setBorder(int col, int row, BorderSide side, int lineStyle)
{
    edit(col, row, [&](Cell &cell) { cell.format.border(side) = CellBorder{lineStyle, -1}; });
}

void FormSheet::grid(const CellRange &range, int lineStyle)
{
    for (int row = range.row1; row <= range.row2; ++row) {
        for (int col = range.col1; col <= range.col2; ++col) {
            // Inside a merged block only its outline is drawn, so lines never cross a merged text.
            const CellRange block = sheet().mergeRange(col, row);
            // Example: for the range A1:C2 with A1:C1 merged, A1 gets a left line, C1 a right
            // line, and A1 to C1 get top and bottom lines, but no line is drawn between A1 and B1.
            if (col == block.col1)
                setBorder(col, row, BorderSide::Left, lineStyle);
            if (col == block.col2)
                setBorder(col, row, BorderSide::Right, lineStyle);
            if (row == block.row1)
                setBorder(col, row, BorderSide::Top, lineStyle);
            if (row == block.row2)
                setBorder(col, row, BorderSide::Bottom, lineStyle);
        }
    }
}

void FormSheet::box(const CellRange &range, int lineStyle)
{
    // Only the edge cells are touched, and unlike grid this ignores merges.
    for (int col = range.col1; col <= range.col2; ++col) {
        setBorder(col, range.row1, BorderSide::Top, lineStyle);
        setBorder(col, range.row2, BorderSide::Bottom, lineStyle);
    }
    for (int row = range.row1; row <= range.row2; ++row) {
        setBorder(range.col1, row, BorderSide::Left, lineStyle);
        setBorder(range.col2, row, BorderSide::Right, lineStyle);
    }
}

void FormSheet::note(int col, int row, const QString &note)
{
    edit(col, row, [&](Cell &cell) { cell.note = note; });
}

void FormSheet::setReadOnly(const CellRange &range)
{
    for (int row = range.row1; row <= range.row2; ++row)
        for (int col = range.col1; col <= range.col2; ++col)
            edit(col, row, [](Cell &cell) { cell.inputKind = Cell::InputReadOnly; });
}

void FormSheet::checkBox(int col, int row, bool ticked)
{
    edit(col, row, [&](Cell &cell) {
        cell.controlKind = Cell::ControlCheckBox;
        // A ticked box holds the "√" text and an unticked one is empty, replacing any text put
        // there earlier.
        cell.text = ticked ? u"√"_s : QString();
        cell.format.alignment = CellFormat::AlignHCenter | CellFormat::AlignVCenter;
    });
}

void FormSheet::dropDown(int col, int row, const QStringList &choices)
{
    edit(col, row, [&](Cell &cell) {
        cell.controlKind = Cell::ControlDropDown;
        cell.listItems = choices;
    });
}

void FormSheet::fillIn(int col, int row, const QString &tip)
{
    edit(col, row, [&](Cell &cell) { cell.tip = tip; });
}

void FormSheet::backColor(const CellRange &range, QRgb rgb)
{
    const int color = m_data.colorIndex(rgb);
    for (int row = range.row1; row <= range.row2; ++row)
        for (int col = range.col1; col <= range.col2; ++col)
            edit(col, row, [&](Cell &cell) { cell.format.backColor = color; });
}

void FormSheet::bind(int col, int row, const QString &item)
{
    // The note carries the item name, the colour marks the cell on screen, and the Binding record
    // is what the project builder reads.
    note(col, row, item);
    backColor(CellRange(col, row), bindingColor());
    m_bindings.append({col, row, item});
}

void FormSheet::dateCell(int col, int row)
{
    const int color = m_data.colorIndex(dateColor());
    edit(col, row, [&](Cell &cell) {
        // This overwrites any earlier note and background colour on the cell, such as those set by
        // bind.
        cell.note = u"date"_s;
        cell.text = u"    年  月  日"_s;
        cell.format.backColor = color;
        cell.format.formatCode = CellFormat::DateFormat;
    });
}

void FormSheet::numberRun(int row, int startCol, int count, int width)
{
    // Example: numberRun(5, 3, 4) marks columns 3 to 6 of row 5. Each cell starts as "0", and
    // width is only recorded in the NumberRun, not applied to the cells.
    for (int col = startCol; col < startCol + count; ++col) {
        edit(col, row, [](Cell &cell) {
            cell.note = u"BH"_s;
            cell.text = u"0"_s;
            cell.format.alignment = CellFormat::AlignLeft | CellFormat::AlignBottom;
        });
    }
    m_numberRuns.append({row, startCol, count, width});
}

bool FormSheet::isValueCell(const Cell &cell, bool bound)
{
    // These cells take user or project input, so protectLabels leaves them editable; any other
    // cell with text counts as a label.
    return bound || cell.note == "date"_L1 || cell.note == "BH"_L1 || cell.controlKind != Cell::ControlNone ||
           !cell.tip.isEmpty();
}

void FormSheet::protectLabels()
{
    // Bound cells are found by position because their note is an item name, not a fixed marker
    // like "date" or "BH".
    QSet<std::pair<int, int>> bound;
    for (const Binding &binding : std::as_const(m_bindings))
        bound.insert({binding.col, binding.row});
    QList<CellRange> labels;
    for (int row = 1; row <= lastRow(); ++row) {
        for (int col = 1; col <= lastCol(); ++col) {
            const Cell &cell = sheet().cell(col, row);
            if (cell.text.trimmed().isEmpty() || isValueCell(cell, bound.contains({col, row})))
                continue;
            // A click anywhere in a merged label lands in it, so the whole block is protected.
            labels.append(sheet().mergeRange(col, row));
        }
    }
    for (const CellRange &range : std::as_const(labels))
        setReadOnly(range);
}

WorkbookData FormSheet::finish()
{
    protectLabels();
    const int font = m_data.fontIndex(u"宋体"_s);
    for (int row = 1; row <= lastRow(); ++row) {
        for (int col = 1; col <= lastCol(); ++col) {
            const Cell &cell = sheet().cell(col, row);
            // Only cells still lacking a font or a size are rewritten; anything set by setStyle
            // stays as it is.
            if (cell.format.font >= 0 && cell.format.fontSize > 0)
                continue;
            edit(col, row, [&](Cell &c) {
                if (c.format.font < 0)
                    c.format.font = font;
                if (c.format.fontSize <= 0)
                    c.format.fontSize = BaseFontSize;
            });
        }
    }
    // A form longer or wider than the paper prints scaled down onto one page, as users print them.
    int width = 0;
    for (int col = 1; col <= lastCol(); ++col)
        width += sheet().columnWidth(col);
    int height = 0;
    for (int row = 1; row <= lastRow(); ++row)
        height += sheet().rowHeight(row);
    PrintSettings settings = sheet().printSettings();
    const QSizeF room = SheetPaginator::contentSize(settings);
    // Example: with 700 of room across and columns totalling 800, fit is 0.875 and the scale
    // becomes 0.87. It is rounded down so the page does not overflow, and it never goes below
    // SheetPaginator::MinScale.
    const double fit = std::min({1.0, room.width() / width, room.height() / height});
    if (fit < 1.0) {
        settings.scale = std::max(SheetPaginator::MinScale, std::floor(fit * 100) / 100);
        sheet().setPrintSettings(settings);
    }
    // Leaves the selection on the first addressed cell.
    sheet().setCurrentCell(1, 1);
    return m_data;
}

} // namespace tessel
