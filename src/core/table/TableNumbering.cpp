/*
 * Turns a table's number into one digit text per cell and writes these, with the "BH" note and a
 * fixed alignment, into the cells its numbering runs name. The node-level functions first read the
 * runs through NumberingStore; clearImages() removes cell pictures from the same cells.
 */
#include "core/table/TableNumbering.h"

#include "core/table/NumberingStore.h"
#include "core/workbook/Workbook.h"

#include <algorithm>

namespace tessel {

namespace {

// A width read from a damaged file must not make a cell text of millions of characters.
constexpr int MaxWidth = 64;

QString digitText(QChar c, int width)
{
    // A non-digit gives 0; the width is clamped to 1..MaxWidth, so '7' at width 3 is "007" and
    // width 0 acts as 1.
    const int digit = c.isDigit() ? c.digitValue() : 0;
    return QString::number(digit).rightJustified(std::clamp(width, 1, MaxWidth), u'0');
}

} // namespace

const QString TableNumbering::Note = QStringLiteral("BH");

QString TableNumbering::cellText(const QString &number, int cells, int width, int index)
{
    if (index < 0 || index >= cells)
        return {};
    const qsizetype length = number.size();
    // Short numbers are padded on the left with plain "0" cells, not widened to the width: "42" in
    // 4 cells gives "0", "0", "4", "2". A longer number keeps only its leading digits: "12345" in
    // 3 cells gives 1, 2, 3.
    if (length < cells) {
        const qsizetype padding = cells - length;
        return index < padding ? QStringLiteral("0") : digitText(number.at(index - padding), width);
    }
    return digitText(number.at(index), width);
}

QStringList TableNumbering::cellTexts(const QString &number, int cells, int width)
{
    QStringList texts;
    for (int i = 0; i < cells; ++i)
        texts << cellText(number, cells, width, i);
    return texts;
}

int TableNumbering::apply(Workbook &workbook, const QList<NumberingRun> &runs, const QString &number, bool on)
{
    int written = 0;
    for (const NumberingRun &run : runs) {
        if (!workbook.isValidSheet(run.sheet))
            continue;
        for (int i = 0; i < run.cells; ++i) {
            const int col = run.startCol + i;
            // The first cell outside the sheet ends this run; its remaining cells are skipped.
            if (!workbook.sheet(run.sheet).isValidCell(col, run.row))
                break;
            const QString text = on ? cellText(number, run.cells, run.width, i) : QString();
            workbook.editCells(run.sheet, CellRange(col, run.row), QStringLiteral("编号"), [&](Cell &cell) {
                // The text is rewritten only when it differs or a formula would override it; the
                // note is set only when numbering is on, the alignment either way. Each cell
                // counts as written even when nothing changed.
                if (cell.text != text || cell.hasFormula()) {
                    cell.text = text;
                    cell.formula.clear();
                }
                if (on)
                    cell.note = Note;
                cell.format.alignment = NumberAlignment;
            });
            ++written;
        }
    }
    return written;
}

bool TableNumbering::applyToNode(const DbConnection &db, Workbook &workbook, const QString &nodeId,
                                 int sequenceNumber, bool on)
{
    QList<NumberingRun> runs;
    if (!NumberingStore::runs(db, nodeId, runs))
        return false;
    applySequenceNumber(workbook, runs, sequenceNumber, on);
    return true;
}

void TableNumbering::applySequenceNumber(Workbook &workbook, const QList<NumberingRun> &runs,
                                         int sequenceNumber, bool on)
{
    if (on && sequenceNumber < 0)
        return;
    // Switched off, the number is empty and apply() writes empty texts without consulting
    // cellText().
    apply(workbook, runs, on ? QString::number(sequenceNumber) : QString(), on);
}

int TableNumbering::clearImages(const DbConnection &db, Workbook &workbook, const QString &nodeId)
{
    QList<NumberingRun> runs;
    if (!NumberingStore::runs(db, nodeId, runs))
        return 0;
    int removed = 0;
    for (const NumberingRun &run : std::as_const(runs)) {
        if (!workbook.isValidSheet(run.sheet))
            continue;
        for (int i = 0; i < run.cells; ++i) {
            const int col = run.startCol + i;
            if (!workbook.sheet(run.sheet).isValidCell(col, run.row))
                break;
            // Counted only when the cell had a picture and clearCellImage() reports success.
            if (workbook.cell(run.sheet, col, run.row).image.isSet() &&
                workbook.clearCellImage(run.sheet, col, run.row))
                ++removed;
        }
    }
    return removed;
}

} // namespace tessel
