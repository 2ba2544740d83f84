/*
 * Turns a lot-form JSON description into a FormSheet. build first checks the title, the main
 * items, the source, the part-column count and the ticked column. It then fixes every row position
 * up front: rows 1 to 7 for the title, header and table head, an optional switch row, the item
 * rows, and two conclusion blocks. It fills the cells from top to bottom. rowsOf flattens items
 * and their parts into ItemRow records, and linesFor with heightFor estimate wrapped text so that
 * each row is tall enough. Each row with a gb allowance gets one standard-set row per party, and
 * allowance errors stop the build only after both sections are laid.
 */
#include "LotFormLayout.h"

#include "core/workbook/CellFormat.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Alignment flag combinations shared by most cells below.
constexpr int Center = CellFormat::AlignHCenter | CellFormat::AlignVCenter;
constexpr int Right = CellFormat::AlignRight | CellFormat::AlignVCenter;

// A parsed [upper, lower] allowance; valid stays false unless the JSON was exactly two numbers.
struct Bounds
{
    bool valid = false;
    double upper = 0;
    double lower = 0;
};

Bounds boundsOf(const QJsonValue &value)
{
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
        return {};
    return {true, pair.at(0).toDouble(), pair.at(1).toDouble()};
}

// One printed row of the item table: an item, or one part of an item with several allowances.
struct ItemRow
{
    QString name;
    QString part;
    QString req;
    QJsonObject spec; // gb / qb / rate / over of this row; empty for a text item
    // first, partCount and partIndex let layRows merge the serial and name cells down through all
    // rows of one item: first is true only on its first row, and an item without parts has
    // partCount 1.
    bool first = true;
    int partCount = 1;
    int partIndex = 0;
    // Counts items, not rows, from 1 within each list, so all parts of an item share one serial.
    int serial = 0;
};

// Rows tall enough for a wrapped text: the painter breaks lines at the cell width, between
// characters, but never before a closing mark or after an opening one, which then move to the
// next line together with their neighbour.
int linesFor(const QString &text, int width, double points)
{
    // Characters that may not open a line, followed by those that may not end one; a break next to
    // them carries the previous character along.
    static const QString noLineStart = u"）》”，。、：；？！%）)]>,.;:"_s;
    static const QString noLineEnd = u"（《“([<"_s;
    // Points to pixels at 96 per inch: 9 pt gives 12 px.
    const double pixels = points * 96 / 72;
    // Cell padding of 8 px is taken off; a 75 px requirement cell leaves 67 px.
    const double room = width - 8;
    int lines = 0;
    // Each explicit newline starts a counted line, even an empty one.
    for (const QStringView line : QStringView(text).split(u'\n')) {
        double lineWidth = 0;
        double previous = 0;
        QChar before;
        ++lines;
        for (const QChar ch : line) {
            // Latin letters take the width of the widest fallback fonts, not of 宋体's half width.
            const double em = ch.unicode() >= 0x80 ? 1.0 : u"mwMW%@"_s.contains(ch) ? 1.0 : 0.65;
            const double advance = em * pixels;
            // Wraps only when the character would overflow a line that already holds something, so
            // a single over-wide character never produces an empty line. Example at 9 pt in 75 px:
            // 5 CJK characters fit in 60 px, and a sixth gives 2 lines.
            if (lineWidth > 0 && lineWidth + advance > room) {
                ++lines;
                const bool carry = noLineStart.contains(ch) || noLineEnd.contains(before);
                // A carried break starts the new line with the width of the character moved along
                // with this one.
                lineWidth = carry ? previous : 0;
            }
            lineWidth += advance;
            previous = advance;
            before = ch;
        }
    }
    return lines;
}

int heightFor(int lines, double points)
{
    // Line spacing of 1.45 plus 6 px padding, never below 24: 2 lines at 9 pt give int(2 * 12 *
    // 1.45) + 6 = 40.
    return std::max(24, int(lines * points * 96 / 72 * 1.45) + 6);
}

QList<ItemRow> rowsOf(const QJsonArray &items)
{
    QList<ItemRow> rows;
    int serial = 0;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        // Incremented once per item before its parts are expanded, so the parts share one serial.
        ++serial;
        const QJsonArray parts = item.value("parts"_L1).toArray();
        // An item without parts is one row; its whole object becomes the spec only when it has gb,
        // so qb, rate and over are read from the item itself.
        if (parts.isEmpty()) {
            ItemRow row{item.value("name"_L1).toString(),
                        {},
                        item.value("req"_L1).toString(),
                        {},
                        true,
                        1,
                        0,
                        serial};
            if (item.contains("gb"_L1))
                row.spec = item;
            rows.append(row);
            continue;
        }
        for (int i = 0; i < parts.size(); ++i) {
            const QJsonObject part = parts.at(i).toObject();
            // A part without gb is a text row like an item without one.
            QJsonObject spec;
            // A part with gb is its own spec; item-level rate and over fill in only where the part
            // gives none.
            if (part.contains("gb"_L1)) {
                spec = part;
                // A rate or multiple written on the item holds for each of its parts.
                for (const auto key : {"rate"_L1, "over"_L1})
                    if (!spec.contains(key) && item.contains(key))
                        spec.insert(key, item.value(key));
            }
            // first is true only for part 0, and partCount is the same on every row of the item.
            rows.append({item.value("name"_L1).toString(), part.value("part"_L1).toString(),
                         part.value("req"_L1).toString(), spec, i == 0, int(parts.size()), i, serial});
        }
    }
    return rows;
}

} // namespace

// *error is always written on failure and must point somewhere. Null comes back for: no title, no
// main items, a blank source, partColumns outside 2..4, ticked outside the switches, or any
// malformed gb.
std::unique_ptr<FormSheet> LotFormLayout::build(const QJsonObject &form, QString *error)
{
    const QString title = form.value("title"_L1).toString();
    if (title.isEmpty()) {
        *error = u"lot form without a title"_s;
        return nullptr;
    }
    const QList<ItemRow> mainRows = rowsOf(form.value("main"_L1).toArray());
    const QList<ItemRow> generalRows = rowsOf(form.value("general"_L1).toArray());
    if (mainRows.isEmpty()) {
        *error = u"lot form %1 has no main items"_s.arg(title);
        return nullptr;
    }
    // A reviewer checks every form against the table of the standard it names.
    if (form.value("source"_L1).toString().trimmed().isEmpty()) {
        *error = u"lot form %1 names no source (standard, edition and table)"_s.arg(title);
        return nullptr;
    }
    // Columns of the part text beside the item name (of the eight item columns 3..8 the name keeps
    // the rest); forms with long part texts give the parts more room.
    const int partColumns = form.value("partColumns"_L1).toInt(3);
    if (partColumns < 2 || partColumns > 4) {
        *error = u"lot form %1 gives the parts %2 columns (2 to 4)"_s.arg(title).arg(partColumns);
        return nullptr;
    }
    // With 3 part columns the parts use columns 6..8 and the name 3..5; with 4 they use 5..8.
    const int partStart = 9 - partColumns;
    const QJsonArray switches = form.value("switches"_L1).toArray();
    const bool hasSwitches = !switches.isEmpty();
    // The column ticked when a table is made; a form placed under two sub-items may tick another.
    const int ticked = form.value("ticked"_L1).toInt(0);
    if (hasSwitches && (ticked < 0 || ticked >= switches.size())) {
        *error = u"lot form %1 ticks column %2 of %3"_s.arg(title).arg(ticked).arg(switches.size());
        return nullptr;
    }

    // Row layout: with switches, 3 main rows and 2 general rows, items start at 9, general at 12,
    // the last item is 13, sgRow is 14 and jlRow is 16; without switches everything moves up one.
    const int tableHeader = 7;
    const int switchRow = hasSwitches ? tableHeader + 1 : 0;
    const int firstItem = tableHeader + (hasSwitches ? 2 : 1);
    const int firstGeneral = firstItem + int(mainRows.size());
    const int lastItem = firstGeneral + int(generalRows.size()) - 1;
    const int sgRow = lastItem + 1;
    const int jlRow = sgRow + 2;
    const int rowCount = jlRow + 2 + 1;

    // Cell coordinates in this method are 1-based, with columns 1..ColumnCount.
    auto sheet = std::make_unique<FormSheet>(ColumnCount + 1, rowCount);
    // All 26 columns are 25 px wide; every width passed to linesFor is a multiple of this, for
    // example 75 for the three requirement columns.
    sheet->setColumnWidths(QList<int>(ColumnCount, 25));

    // Title and number: the printed form code followed by three running-number cells.
    sheet->setRowHeight(1, 44);
    sheet->put(CellRange(1, 1, 26, 1), title, {16, true, Center});
    sheet->setRowHeight(2, 24);
    sheet->put(CellRange(17, 2, 19, 2), u"编号："_s, {0, false, Right});
    sheet->put(CellRange(20, 2, 23, 2), form.value("formCode"_L1).toString(),
               {0, false, CellFormat::AlignRight | CellFormat::AlignBottom});
    sheet->numberRun(2, 24, 3);

    // Header: three label/value pairs per row.
    const FormSheet::Style small{9, false, Center};
    // Column spans of the three label/value pairs in each header row; pair 0 puts its label in
    // 1..5 and its value in 6..9.
    const int labelCols[3][2] = {{1, 5}, {10, 14}, {19, 22}};
    const int valueCols[3][2] = {{6, 9}, {15, 18}, {23, 26}};
    const QString labels[3][3] = {
        {u"单位（子单位）工程名称"_s, u"分部（子分部）工程名称"_s, u"分项工程名称"_s},
        {u"施工单位"_s, u"项目负责人"_s, u"检验批容量"_s},
        {u"分包单位"_s, u"分包单位项目负责人"_s, u"验收部位"_s}};
    for (int r = 0; r < 3; ++r) {
        const int row = 3 + r;
        sheet->setRowHeight(row, 30);
        for (int p = 0; p < 3; ++p) {
            sheet->put(CellRange(labelCols[p][0], row, labelCols[p][1], row), labels[r][p], small);
            // Value cells are first laid out empty, then bound or filled below.
            sheet->put(CellRange(valueCols[p][0], row, valueCols[p][1], row), QString(), small);
        }
    }
    // Bindings are placed at the top-left cell of a value range. TemplateProjectBuilder::writeForm
    // fails unless the library holds a project-information item of exactly this name.
    sheet->bind(6, 3, u"单位（子单位）工程名称"_s);
    sheet->put(CellRange(15, 3, 18, 3), form.value("division"_L1).toString(), small);
    sheet->put(CellRange(23, 3, 26, 3), form.value("subItem"_L1).toString(), small);
    sheet->bind(6, 4, u"施工单位"_s);
    sheet->bind(15, 4, u"项目负责人"_s);
    sheet->bind(6, 5, u"分包单位"_s);
    sheet->bind(15, 5, u"分包单位项目负责人"_s);

    // Row 6 is as tall as the longer of basis (columns 6..13, 200 px) and acceptance (columns
    // 18..26, 225 px) at 9 pt.
    sheet->setRowHeight(6, heightFor(std::max(linesFor(form.value("basis"_L1).toString(), 200, 9),
                                              linesFor(form.value("acceptance"_L1).toString(), 225, 9)),
                                     9));
    sheet->put(CellRange(1, 6, 5, 6), u"施工依据"_s, small);
    sheet->put(CellRange(6, 6, 13, 6), form.value("basis"_L1).toString(), {9, false, 0});
    sheet->put(CellRange(14, 6, 17, 6), u"验收依据"_s, small);
    sheet->put(CellRange(18, 6, 26, 6), form.value("acceptance"_L1).toString(), {9, false, 0});

    sheet->setRowHeight(tableHeader, 44);
    sheet->put(CellRange(1, tableHeader, 8, tableHeader), u"验收项目"_s, {0, true, Center});
    sheet->put(CellRange(9, tableHeader, 11, tableHeader), u"设计要求及规范规定"_s, small);
    sheet->put(CellRange(12, tableHeader, 13, tableHeader), u"最小/实际抽样数量"_s, {7.5, false, Center});
    sheet->put(CellRange(14, tableHeader, 23, tableHeader), u"检查记录"_s, {0, true, Center});
    sheet->put(CellRange(24, tableHeader, 26, tableHeader), u"检查结果"_s, {0, true, Center});

    // Tick-one group: the standard-set rows of each column switch on its tick box.
    QList<int> switchCols;
    if (hasSwitches) {
        // Labels wrap in two columns (50 px) at 8 pt; the row is at least 36 px.
        int lines = 1;
        for (const QJsonValue &label : switches)
            lines = std::max(lines, linesFor(label.toString(), 50, 8));
        sheet->setRowHeight(switchRow, std::max(36, heightFor(lines, 8)));
        sheet->put(CellRange(1, switchRow, 8, switchRow), u"适用类别（在选用项打√）"_s, small);
        // Each switch takes three columns, a two-column label and a box: the first uses 9..10 with
        // its box in 11, the next 12..13 with its box in 14.
        int col = 9;
        for (int i = 0; i < switches.size(); ++i) {
            sheet->put(CellRange(col, switchRow, col + 1, switchRow), switches.at(i).toString(),
                       {8, false, Center});
            sheet->checkBox(col + 2, switchRow, i == ticked);
            switchCols.append(col + 2);
            col += 3;
        }
        // Any columns left after the last box are merged into one empty cell; three switches leave
        // 18..26.
        if (col <= 26)
            sheet->put(CellRange(col, switchRow, 26, switchRow), QString());
    }

    // The form-level over-deviation multiple, used when neither the part nor the item gives one; 0
    // means none.
    const double defaultOver = form.value("over"_L1).toDouble(0);
    QString layoutError;
    // Lays one section starting at firstRow; defaultRate is the rate for specs without one (100
    // for main, 80 for general).
    auto layRows = [&](const QList<ItemRow> &rows, int firstRow, const QString &kind, double defaultRate) {
        const int lastRow = firstRow + int(rows.size()) - 1;
        sheet->put(CellRange(1, firstRow, 1, lastRow), kind, {0, true, Center});
        for (int i = 0; i < rows.size(); ++i) {
            ItemRow item = rows.at(i);
            // One allowance per tick-box column, one per line, in the order of the columns.
            const bool perColumn = hasSwitches && item.spec.value("gb"_L1).isArray() &&
                                   !boundsOf(item.spec.value("gb"_L1)).valid;
            if (perColumn)
                item.req.replace(u'/', u'\n');
            const int row = firstRow + i;
            const double reqPoints = perColumn ? 7.5 : 9;
            // Without parts the name spans columns 3..8 (150 px); with parts it spans
            // 3..partStart-1, which is 75 px when partStart is 6.
            const int nameWidth = item.part.isEmpty() ? 150 : (partStart - 3) * 25;
            int lines = linesFor(item.part, (9 - partStart) * 25, 9);
            // The name sets a row's height only for a single-row item; across several parts it is
            // fitted at the last part.
            if (item.partCount == 1)
                lines = std::max(lines, linesFor(item.name, nameWidth, 9));
            sheet->setRowHeight(
                row, std::max(heightFor(lines, 9), heightFor(linesFor(item.req, 75, reqPoints), reqPoints)));
            if (item.first) {
                const int last = row + item.partCount - 1;
                sheet->put(CellRange(2, row, 2, last), QString::number(item.serial), {0, false, Center});
                if (item.part.isEmpty())
                    sheet->put(CellRange(3, row, 8, last), item.name, {9, false, 0});
                else
                    sheet->put(CellRange(3, row, partStart - 1, last), item.name, {9, false, 0});
            }
            if (!item.part.isEmpty())
                sheet->put(CellRange(partStart, row, 8, row), item.part, {9, false, 0});
            // The name of an item with parts spans their rows; the last part grows when it needs more.
            if (item.partCount > 1 && item.partIndex == item.partCount - 1) {
                const int first = row - item.partCount + 1;
                int height = 0;
                for (int r = first; r <= row; ++r)
                    height += sheet->sheet().rowHeight(r);
                const int needed = heightFor(linesFor(item.name, nameWidth, 9), 9);
                if (height < needed)
                    sheet->setRowHeight(row, sheet->sheet().rowHeight(row) + needed - height);
            }
            sheet->put(CellRange(9, row, 11, row), item.req, {reqPoints, false, Center});
            sheet->put(CellRange(12, row, 13, row), QString(), {9, false, Center});
            sheet->put(CellRange(24, row, 26, row), QString(), {9, false, Center});
            // A text item has its check cells merged and left empty, and gets no standard-set
            // rows.
            if (item.spec.isEmpty()) {
                sheet->put(CellRange(14, row, 23, row), QString(), {9, false, 0});
                continue;
            }
            // Measured cells MeasuredStart..MeasuredStart+MeasuredCount-1, that is 14..23.
            sheet->setStyle(CellRange(14, row, 23, row), {7, false, Center, false});
            // Rate and multiple come from the spec first and fall back to the section and form
            // defaults.
            const double rate = item.spec.value("rate"_L1).toDouble(defaultRate);
            const double over = item.spec.value("over"_L1).toDouble(defaultOver);
            const QJsonValue gb = item.spec.value("gb"_L1);
            const QJsonValue qb = item.spec.value("qb"_L1);
            // In a tick-one form an allowance written as one pair holds whatever column is ticked.
            const int groups = perColumn ? int(switchCols.size()) : 1;
            for (int g = 0; g < groups; ++g) {
                // A gb list shorter than the switches yields an undefined value here, which is
                // neither a pair nor null and so is reported as malformed.
                const QJsonValue gbValue = perColumn ? gb.toArray().at(g) : gb;
                const Bounds gbBounds = boundsOf(gbValue);
                // null marks a column without an allowance; anything else must be an [upper, lower] pair.
                if (!gbBounds.valid && gbValue.isNull())
                    continue;
                // The error is only recorded and laying goes on; a later error overwrites an
                // earlier one, and build returns null after both sections.
                if (!gbBounds.valid || gbBounds.lower > gbBounds.upper) {
                    layoutError = u"item \"%1 %2\" needs gb as [upper, lower]"_s.arg(item.name, item.part);
                    continue;
                }
                // qb falls back to gb when it is absent or not a pair.
                Bounds qbBounds = boundsOf(perColumn ? qb.toArray().at(g) : qb);
                if (!qbBounds.valid)
                    qbBounds = gbBounds;
                // Two rows per allowance, unit 0 for the construction party and unit 1 for
                // supervision. Each is judged in column 6 of its party's verdict row, the wide
                // cell put at that row below.
                for (int unit = 0; unit < 2; ++unit) {
                    FormSheet::StandardRow set;
                    set.row = row;
                    set.startCol = MeasuredStart;
                    set.endCol = MeasuredStart + MeasuredCount - 1;
                    set.gbUpper = gbBounds.upper;
                    set.gbLower = gbBounds.lower;
                    set.qbUpper = qbBounds.upper;
                    set.qbLower = qbBounds.lower;
                    set.gbRate = rate;
                    set.qbRate = rate;
                    // over is left unset unless positive, and writeForm stores an unset over as
                    // null.
                    if (over > 0)
                        set.over = over;
                    set.unit = unit;
                    set.pdCol = 6;
                    set.pdRow = unit == 0 ? sgRow : jlRow;
                    // Ties the row to one tick box, switching it on only when that box is ticked.
                    if (perColumn) {
                        set.groupRow = switchRow;
                        set.groupCol = switchCols.at(g);
                    }
                    sheet->addStandardRow(set);
                }
            }
        }
    };
    // A vertical section label needs one line per character.
    auto fitLabel = [&](int first, int last) {
        int height = 0;
        for (int row = first; row <= last; ++row)
            height += sheet->sheet().rowHeight(row);
        const int needed = 4 * 18 + 6;
        if (height < needed)
            sheet->setRowHeight(last, sheet->sheet().rowHeight(last) + needed - height);
    };
    layRows(mainRows, firstItem, u"主控项目"_s, 100);
    // The main section is never empty after the earlier check; the general section is optional.
    fitLabel(firstItem, firstGeneral - 1);
    if (!generalRows.isEmpty()) {
        layRows(generalRows, firstGeneral, u"一般项目"_s, 80);
        fitLabel(firstGeneral, lastItem);
    }
    if (!layoutError.isEmpty()) {
        *error = layoutError;
        return nullptr;
    }
    // Grid from the header rows to the last item row; the title rows and conclusion blocks are
    // drawn without one.
    sheet->grid(CellRange(1, 3, 26, lastItem));

    // Conclusion blocks: the verdict goes into the wide cell, signatures and date below it.
    const QString parties[2] = {u"施工单位检查结果"_s, u"监理单位验收结论"_s};
    // Block 0 is the construction party at sgRow and block 1 is supervision at jlRow; each takes a
    // verdict row and a signature row.
    for (int p = 0; p < 2; ++p) {
        const int row = p == 0 ? sgRow : jlRow;
        sheet->setRowHeight(row, 40);
        sheet->setRowHeight(row + 1, 28);
        sheet->put(CellRange(1, row, 5, row + 1), parties[p], {0, true, Center});
        sheet->put(CellRange(6, row, 26, row), QString(), {0, false, Center});
        if (p == 0) {
            sheet->put(CellRange(6, row + 1, 8, row + 1), u"专业工长："_s, {9, false, Right});
            sheet->put(CellRange(9, row + 1, 11, row + 1), QString(), {9, false, 0});
            // Like the header bindings, these names must exist in the library or template building
            // fails.
            sheet->bind(9, row + 1, u"专业工长"_s);
            sheet->put(CellRange(12, row + 1, 17, row + 1), u"项目专业质量检查员："_s, {9, false, Right});
            sheet->put(CellRange(18, row + 1, 20, row + 1), QString(), {9, false, 0});
            sheet->bind(18, row + 1, u"项目专业质量检查员"_s);
        } else {
            sheet->put(CellRange(12, row + 1, 17, row + 1), u"专业监理工程师："_s, {9, false, Right});
            sheet->put(CellRange(18, row + 1, 20, row + 1), QString(), {9, false, 0});
            sheet->bind(18, row + 1, u"专业监理工程师"_s);
        }
        sheet->put(CellRange(21, row + 1, 26, row + 1), QString(), {9, false, Right});
        sheet->dateCell(21, row + 1);
        // The blocks are outlined with boxes because the grid stops at the last item row.
        sheet->box(CellRange(1, row, 5, row + 1));
        sheet->box(CellRange(6, row, 26, row + 1));
    }
    return sheet;
}

} // namespace tessel
