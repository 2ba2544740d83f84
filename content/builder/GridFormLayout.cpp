/*
 * Turns a JSON grid description into a FormSheet. It sizes the grid from the columns array and the
 * row count, applies the default and per-span row heights and the orientation, then walks the
 * cells array once, in order. Each entry's address is checked against the grid before any of its
 * keys are applied. A malformed address, a bad row span, an empty choice list or an empty fill tip
 * stops the build with a reason and no sheet. Entries, and the keys within an entry, are applied
 * in a fixed sequence, so later settings on the same cell replace earlier ones.
 */
#include "GridFormLayout.h"

#include "core/workbook/CellFormat.h"
#include "core/workbook/CellName.h"

#include <QColor>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

int alignmentOf(const QString &name)
{
    if (name == "center"_L1)
        return CellFormat::AlignHCenter | CellFormat::AlignVCenter;
    if (name == "right"_L1)
        return CellFormat::AlignRight | CellFormat::AlignVCenter;
    if (name == "top"_L1)
        return CellFormat::AlignHCenter | CellFormat::AlignTop;
    if (name == "topLeft"_L1)
        return CellFormat::AlignLeft | CellFormat::AlignTop;
    if (name == "bottomRight"_L1)
        return CellFormat::AlignRight | CellFormat::AlignBottom;
    // Any other name, including "left" and an absent key, gives left alignment, vertically
    // centred.
    return CellFormat::AlignLeft | CellFormat::AlignVCenter;
}

} // namespace

bool GridFormLayout::parseRange(const QString &text, CellRange *range)
{
    // "A1" yields one part, which serves as both corners of a single-cell range; "A1:B2:C3" has
    // three parts and is refused.
    const QStringList corners = text.split(u':');
    if (corners.isEmpty() || corners.size() > 2)
        return false;
    const auto first = CellName::parse(corners.first().trimmed());
    const auto last = CellName::parse(corners.last().trimmed());
    if (!first || !last)
        return false;
    *range = CellRange(first->col, first->row, last->col, last->row);
    return true;
}

std::unique_ptr<FormSheet> GridFormLayout::build(const QJsonObject &form, QString *error)
{
    const QJsonArray widths = form.value("columns"_L1).toArray();
    const int rows = form.value("rows"_L1).toInt();
    if (widths.isEmpty() || rows < 1) {
        *error = u"a grid form needs columns and rows"_s;
        return nullptr;
    }
    // One extra column and row beyond the description, so that columns 1 to n and rows 1 to rows
    // are addressable and match lastCol and lastRow.
    auto sheet = std::make_unique<FormSheet>(int(widths.size()) + 1, rows + 1);
    QList<int> columnWidths;
    for (const QJsonValue &w : widths)
        columnWidths.append(w.toInt(72));
    sheet->setColumnWidths(columnWidths);
    const int rowHeight = form.value("rowHeight"_L1).toInt(24);
    for (int row = 1; row <= rows; ++row)
        sheet->setRowHeight(row, rowHeight);
    const QJsonObject heights = form.value("heights"_L1).toObject();
    for (auto it = heights.begin(); it != heights.end(); ++it) {
        // Keys are "from-to" or a single row: "4" splits into one part, so from and to are both 4,
        // while "3-5" sets rows 3, 4 and 5. An unreadable number becomes 0 and is refused by the
        // check below.
        const QStringList span = it.key().split(u'-');
        const int from = span.first().toInt();
        const int to = span.last().toInt();
        if (from < 1 || to < from || to > rows) {
            *error = u"bad row span %1"_s.arg(it.key());
            return nullptr;
        }
        for (int row = from; row <= to; ++row)
            sheet->setRowHeight(row, it.value().toInt(rowHeight));
    }
    sheet->setLandscape(form.value("landscape"_L1).toBool());

    for (const QJsonValue &value : form.value("cells"_L1).toArray()) {
        const QJsonObject entry = value.toObject();
        CellRange range;
        const QString at = entry.value("at"_L1).toString();
        // Only the bottom-right corner is checked against the grid; for example, "I1" on an
        // eight-column form fails because lastCol is 8.
        if (!parseRange(at, &range) || range.col2 > sheet->lastCol() || range.row2 > sheet->lastRow()) {
            *error = u"bad cell address \"%1\""_s.arg(at);
            return nullptr;
        }
        FormSheet::Style style;
        style.size = entry.value("size"_L1).toDouble(0);
        style.bold = entry.value("bold"_L1).toBool();
        style.align = alignmentOf(entry.value("align"_L1).toString());
        style.wrap = entry.value("wrap"_L1).toBool(true);
        style.font = entry.value("font"_L1).toString();
        // Text merges and styles the range. Without text, only size, align or bold restyle it, so
        // an entry with just wrap or font changes nothing.
        if (entry.contains("text"_L1))
            sheet->put(range, entry.value("text"_L1).toString(), style);
        else if (entry.contains("size"_L1) || entry.contains("align"_L1) || entry.contains("bold"_L1))
            sheet->setStyle(range, style);
        if (entry.value("grid"_L1).toBool())
            sheet->grid(range, entry.value("line"_L1).toInt(1));
        if (entry.value("box"_L1).toBool())
            sheet->box(range, entry.value("line"_L1).toInt(1));
        if (entry.contains("back"_L1))
            sheet->backColor(range, QColor(entry.value("back"_L1).toString()).rgb());
        // bind, date, bh, note, check, choices and fill act on the range's top-left cell only.
        if (entry.contains("bind"_L1))
            sheet->bind(range.col1, range.row1, entry.value("bind"_L1).toString());
        // date runs after bind, so it replaces a bound cell's note and colour; an explicit note
        // further down replaces either.
        if (entry.value("date"_L1).toBool())
            sheet->dateCell(range.col1, range.row1);
        if (entry.contains("bh"_L1))
            sheet->numberRun(range.row1, range.col1, entry.value("bh"_L1).toInt(),
                             entry.value("bhWidth"_L1).toInt(1));
        if (entry.contains("note"_L1))
            sheet->note(range.col1, range.row1, entry.value("note"_L1).toString());
        if (entry.value("readOnly"_L1).toBool())
            sheet->setReadOnly(range);
        // The tick box rewrites the cell's text to the tick or to empty, replacing any text from
        // this entry.
        if (entry.contains("check"_L1))
            sheet->checkBox(range.col1, range.row1, entry.value("check"_L1).toBool());
        if (entry.contains("choices"_L1)) {
            QStringList choices;
            for (const QJsonValue &choice : entry.value("choices"_L1).toArray())
                choices << choice.toString();
            if (choices.isEmpty()) {
                *error = u"the drop-down at %1 has no choices"_s.arg(at);
                return nullptr;
            }
            sheet->dropDown(range.col1, range.row1, choices);
        }
        if (entry.contains("fill"_L1)) {
            const QString tip = entry.value("fill"_L1).toString();
            if (tip.isEmpty()) {
                *error = u"the fill-in text at %1 needs a tip saying what to write"_s.arg(at);
                return nullptr;
            }
            sheet->fillIn(range.col1, range.row1, tip);
        }
    }
    return sheet;
}

} // namespace tessel
