/*
 * Holds a rectangle of cells addressed from (0, 0) by Sheet::key, and converts it to and from
 * tab-separated text with one row per line.
 */
#include "core/workbook/CellBlock.h"

#include "core/workbook/Sheet.h"

namespace tessel {

const Cell &CellBlock::cell(int dCol, int dRow) const
{
    // Positions that hold nothing return one shared empty Cell, so any offset can be read without
    // a check.
    static const Cell empty;
    const auto it = m_cells.constFind(Sheet::key(dCol, dRow));
    return it == m_cells.constEnd() ? empty : *it;
}

QString CellBlock::toPlainText() const
{
    QString text;
    for (int row = 0; row < m_rowCount; ++row) {
        for (int col = 0; col < m_colCount; ++col) {
            if (col > 0)
                text += u'\t';
            text += cell(col, row).text;
        }
        // Every row, the last included, ends with a newline; fromPlainText drops that final empty
        // line, so "a\tb\n" reads back as one row of two cells.
        text += u'\n';
    }
    return text;
}

CellBlock CellBlock::fromPlainText(const QString &text)
{
    CellBlock block;
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Bounded like a sheet: what cannot be pasted anywhere is not kept.
    lines = lines.mid(0, Sheet::MaxRowCount - 1);
    for (int row = 0; row < lines.size(); ++row) {
        QString line = lines[row];
        // Text with Windows line ends still has a carriage return on each line after splitting on
        // newlines.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList fields = line.split(u'\t').mid(0, Sheet::MaxColumnCount - 1);
        block.m_colCount = std::max(block.m_colCount, int(fields.size()));
        for (int col = 0; col < fields.size(); ++col) {
            // Empty fields are not stored, but they still count towards m_colCount, so trailing
            // tabs widen the block.
            if (fields[col].isEmpty())
                continue;
            Cell cell;
            cell.text = fields[col];
            block.m_cells.insert(Sheet::key(col, row), cell);
        }
    }
    block.m_rowCount = int(lines.size());
    return block;
}

} // namespace tessel
