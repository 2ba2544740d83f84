/*
 * Keeps an editable text copy of one node's standard-set rows, one `Line` of column texts per
 * stored row, and writes every edit straight through to `StandardSetStore`. `load` turns the
 * stored rows into lines with `lineOf`. Each edit changes the texts, converts the line back with
 * `convert` and stores it; it then redisplays what was stored, or restores or blanks the texts on
 * failure. Appends, copies and removals end with `renumber`, which stores the current line order.
 * Store failures keep their message in `m_error`, and an optional `Progress` is driven only when
 * one is set.
 */
#include "core/evaluation/StandardSetLines.h"

#include "core/evaluation/StseFile.h"
#include "core/shell/Progress.h"
#include "core/workbook/Sheet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace tessel {

namespace {

using Column = StandardSetLines::Column;

// How an empty or unreadable text is stored.
enum class Empty { Zero, Null, CopyDefault };

// Blank or non-numeric text gives no value, and so does a non-finite result; " 12.5" gives 12.5.
std::optional<double> numberOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The value is clamped to the int range before rounding, so an oversized number saturates instead
// of overflowing. `lround` rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int wholeOf(double value)
{
    return int(std::lround(std::clamp(value, double(INT_MIN), double(INT_MAX))));
}

std::optional<int> wholeOf(const std::optional<double> &value)
{
    return value ? std::optional<int>(wholeOf(*value)) : std::nullopt;
}

// The value a copy stores for an empty text.
double copyDefault(Column column)
{
    // Rates default to 100 and positions to 1. Every other column, including the sheet, the unit
    // and the error ratio, defaults to 0.
    switch (column) {
    case Column::GBRate:
    case Column::QBRate:
        return 100;
    case Column::GroupRow:
    case Column::GroupCol:
    case Column::Row:
    case Column::StartCol:
    case Column::EndCol:
    case Column::PDRow:
    case Column::PDCol:
        return 1;
    default:
        return 0;
    }
}

// Whole-number columns are rounded through `wholeOf`, while the rate and bound columns keep the
// double unchanged. `ColumnCount` sets nothing.
void setValue(StandardSetRow &row, Column column, const std::optional<double> &value)
{
    switch (column) {
    case Column::GroupRow:
        row.groupRow = wholeOf(value);
        break;
    case Column::GroupCol:
        row.groupCol = wholeOf(value);
        break;
    case Column::SheetIndex:
        row.sheet = wholeOf(value);
        break;
    case Column::Row:
        row.row = wholeOf(value);
        break;
    case Column::StartCol:
        row.startCol = wholeOf(value);
        break;
    case Column::EndCol:
        row.endCol = wholeOf(value);
        break;
    case Column::GBRate:
        row.gbRate = value;
        break;
    case Column::QBRate:
        row.qbRate = value;
        break;
    case Column::ErrRate:
        row.errRate = value;
        break;
    case Column::GBOver:
        row.gbOver = value;
        break;
    case Column::QBOver:
        row.qbOver = value;
        break;
    case Column::GBHyper:
        row.gbHyper = value;
        break;
    case Column::GBUnder:
        row.gbUnder = value;
        break;
    case Column::QBHyper:
        row.qbHyper = value;
        break;
    case Column::QBUnder:
        row.qbUnder = value;
        break;
    case Column::Unit:
        row.unit = wholeOf(value);
        break;
    case Column::PDRow:
        row.pdRow = wholeOf(value);
        break;
    case Column::PDCol:
        row.pdCol = wholeOf(value);
        break;
    case Column::ColumnCount:
        break;
    }
}

template <typename T> std::optional<double> asDouble(const std::optional<T> &value)
{
    return value ? std::optional<double>(double(*value)) : std::nullopt;
}

// The reverse of `setValue`; an unset field gives no value.
std::optional<double> valueOf(const StandardSetRow &row, Column column)
{
    switch (column) {
    case Column::GroupRow:
        return asDouble(row.groupRow);
    case Column::GroupCol:
        return asDouble(row.groupCol);
    case Column::SheetIndex:
        return asDouble(row.sheet);
    case Column::Row:
        return asDouble(row.row);
    case Column::StartCol:
        return asDouble(row.startCol);
    case Column::EndCol:
        return asDouble(row.endCol);
    case Column::GBRate:
        return row.gbRate;
    case Column::QBRate:
        return row.qbRate;
    case Column::ErrRate:
        return row.errRate;
    case Column::GBOver:
        return row.gbOver;
    case Column::QBOver:
        return row.qbOver;
    case Column::GBHyper:
        return row.gbHyper;
    case Column::GBUnder:
        return row.gbUnder;
    case Column::QBHyper:
        return row.qbHyper;
    case Column::QBUnder:
        return row.qbUnder;
    case Column::Unit:
        return asDouble(row.unit);
    case Column::PDRow:
        return asDouble(row.pdRow);
    case Column::PDCol:
        return asDouble(row.pdCol);
    case Column::ColumnCount:
        break;
    }
    return std::nullopt;
}

// `empty` decides what text without a number becomes. `Zero` stores 0 and `Null` leaves the field
// unset. `CopyDefault` uses `copyDefault` for a blank text but 0 for a non-numeric one, so a blank
// GB rate becomes 100 while "abc" becomes 0.
StandardSetRow convert(const QString &nodeId, const StandardSetLines::Line &line, Empty empty)
{
    StandardSetRow row;
    row.id = line.id;
    row.nodeId = nodeId;
    for (int c = 0; c < StandardSetLines::ColumnCount; ++c) {
        const auto column = Column(c);
        std::optional<double> value = numberOf(line.text(column));
        if (!value) {
            if (empty == Empty::Zero)
                value = 0;
            else if (empty == Empty::CopyDefault)
                value = line.text(column).trimmed().isEmpty() ? copyDefault(column) : 0;
        }
        setValue(row, column, value);
    }
    return row;
}

// The file's seventeen fields are the line's columns without the error ratio.
QList<Column> fileColumns()
{
    // A file record's field i therefore maps to the i-th column after `ErrRate` is skipped.
    QList<Column> columns;
    for (int c = 0; c < StandardSetLines::ColumnCount; ++c)
        if (c != Column::ErrRate)
            columns << Column(c);
    return columns;
}

} // namespace

QString StandardSetLines::caption(Column column)
{
    // The captions follow the `Column` order, and `value` gives an empty string for an index
    // outside the list.
    static const QStringList captions{QStringLiteral("多组行"),        QStringLiteral("多组列"),
                                      QStringLiteral("表页"),          QStringLiteral("行"),
                                      QStringLiteral("起始列"),        QStringLiteral("结束列"),
                                      QStringLiteral("国标合格率(%)"), QStringLiteral("企标合格率(%)"),
                                      QStringLiteral("误差比例(%)"),   QStringLiteral("国标超偏倍数"),
                                      QStringLiteral("企标超偏倍数"),  QStringLiteral("国标上限"),
                                      QStringLiteral("国标下限"),      QStringLiteral("企标上限"),
                                      QStringLiteral("企标下限"),      QStringLiteral("单位"),
                                      QStringLiteral("评定行"),        QStringLiteral("评定列")};
    return captions.value(column);
}

bool StandardSetLines::isWholeNumber(Column column)
{
    // This relies on the enum order: the rate, ratio and bound columns lie between `EndCol` and
    // `Unit`.
    return column <= EndCol || column >= Unit;
}

QString StandardSetLines::displayNumber(double value)
{
    QString text = QString::number(value, 'f', 6);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

StandardSetLines::StandardSetLines(DbConnection &db) : m_db(db), m_store(db) {}

// The texts are built from the stored fields, so a line shows what the store holds: whole columns
// as rounded integers and the others through `displayNumber`.
StandardSetLines::Line StandardSetLines::lineOf(const StandardSetRow &row) const
{
    Line line;
    line.id = row.id;
    for (int c = 0; c < ColumnCount; ++c) {
        const auto column = Column(c);
        const std::optional<double> value = valueOf(row, column);
        if (!value)
            // An empty party or verdict position shows as 0, as the evaluation reads it.
            line.texts << (column >= Unit ? QStringLiteral("0") : QString());
        else if (isWholeNumber(column))
            line.texts << QString::number(wholeOf(*value));
        else
            line.texts << displayNumber(*value);
    }
    return line;
}

// Blank or unreadable texts are stored as 0, so an edited line never leaves a field unset.
StandardSetRow StandardSetLines::rowOf(const Line &line) const
{
    return convert(m_nodeId, line, Empty::Zero);
}

void StandardSetLines::clear()
{
    m_nodeId.clear();
    m_lines.clear();
}

// The upper-cased node id is kept only after a successful load. On failure the lines stay cleared
// and the id stays empty, which makes `setGB`, `append`, `copy` and `importRecords` refuse.
bool StandardSetLines::load(const QString &nodeId)
{
    clear();
    QList<StandardSetRow> rows;
    if (!m_store.load(nodeId, rows)) {
        m_error = m_store.lastError();
        return false;
    }
    m_nodeId = nodeId.toUpper();
    for (const StandardSetRow &row : std::as_const(rows))
        m_lines << lineOf(row);
    return true;
}

bool StandardSetLines::isGB() const
{
    return m_store.isGB(m_nodeId);
}

bool StandardSetLines::setGB(bool gb)
{
    if (m_nodeId.isEmpty())
        return false;
    if (!m_store.setGB(m_nodeId, gb)) {
        m_error = m_store.lastError();
        return false;
    }
    return true;
}

// The progress calls do nothing when no `Progress` was set.
void StandardSetLines::begin(const QString &text, int maximum)
{
    if (m_progress)
        m_progress->begin(text, maximum);
}

void StandardSetLines::step()
{
    if (m_progress)
        m_progress->step();
}

void StandardSetLines::end()
{
    if (m_progress)
        m_progress->end();
}

// After a successful store the line is rebuilt from the converted row, so typed text is
// normalised: "07" in a row column shows as 7, and a blank rate shows as 0.
bool StandardSetLines::save(int line)
{
    if (line < 0 || line >= count())
        return false;
    const StandardSetRow row = rowOf(m_lines.at(line));
    if (!m_store.update(row)) {
        m_error = m_store.lastError();
        return false;
    }
    m_lines[line] = lineOf(row);
    return true;
}

// All the new texts are applied and saved together. On failure the changed columns are blanked
// when `clearOnFailure` is set, or the whole line is restored otherwise. This relies on each line
// holding `ColumnCount` texts.
bool StandardSetLines::change(int line, const QList<std::pair<Column, QString>> &values, bool clearOnFailure)
{
    if (line < 0 || line >= count())
        return false;
    const Line old = m_lines.at(line);
    for (const auto &[column, text] : values)
        m_lines[line].texts[column] = text;
    if (save(line))
        return true;
    if (clearOnFailure) {
        for (const auto &value : values)
            m_lines[line].texts[value.first].clear();
    } else {
        m_lines[line] = old;
    }
    return false;
}

bool StandardSetLines::edit(int line, Column column, const QString &text)
{
    return change(line, {{column, text}}, false);
}

// Gives the line below the highest given one, capped at the last line. Lines {2, 5} give 6 when
// there are 8 lines and 5 when there are 6. With no lines given the result is 0, or -1 when the
// list is empty.
int StandardSetLines::after(const QList<int> &lines) const
{
    if (lines.isEmpty() || count() == 0)
        return count() > 0 ? 0 : -1;
    return std::min(*std::max_element(lines.cbegin(), lines.cend()) + 1, count() - 1);
}

// The new row takes the sheet and rates from the caller and copies the unit and verdict position
// from the last line. Its order is the next count, and the list is renumbered after the insert.
// Returns the new line's index, or -1 on failure.
int StandardSetLines::append(int sheet, const QString &gbRate, const QString &qbRate, const QString &errRate)
{
    if (m_nodeId.isEmpty())
        return -1;
    StandardSetRow row;
    row.nodeId = m_nodeId;
    row.sheet = sheet;
    row.gbRate = numberOf(gbRate);
    row.qbRate = numberOf(qbRate);
    row.errRate = numberOf(errRate);
    if (!m_lines.isEmpty()) {
        const Line &previous = m_lines.constLast();
        // A blank text gives no number, which leaves the field unset.
        row.unit = wholeOf(numberOf(previous.text(Unit)));
        row.pdRow = wholeOf(numberOf(previous.text(PDRow)));
        row.pdCol = wholeOf(numberOf(previous.text(PDCol)));
    }
    row.order = count() + 1;
    if (!m_store.insert(row)) {
        m_error = m_store.lastError();
        return -1;
    }
    m_lines << lineOf(row);
    renumber();
    return count() - 1;
}

int StandardSetLines::remove(QList<int> lines)
{
    std::sort(lines.begin(), lines.end(), std::greater<int>());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    int removed = 0;
    for (const int line : std::as_const(lines)) {
        if (line < 0 || line >= count())
            continue;
        // A line that fails to delete stays and the loop goes on, keeping only the last error.
        if (!m_store.remove(m_nodeId, m_lines.at(line).id)) {
            m_error = m_store.lastError();
            continue;
        }
        m_lines.removeAt(line);
        ++removed;
    }
    if (removed > 0)
        renumber();
    return removed;
}

// Out-of-range and repeated lines are skipped. The texts are set first and all ids are stored in
// one call. If that call fails, the group columns of those lines are blanked, not restored.
int StandardSetLines::setGroupPosition(const QList<int> &lines, int row, int col)
{
    QStringList ids;
    QList<int> valid;
    for (const int line : lines)
        if (line >= 0 && line < count() && !valid.contains(line)) {
            valid << line;
            ids << m_lines.at(line).id;
            m_lines[line].texts[GroupRow] = QString::number(row);
            m_lines[line].texts[GroupCol] = QString::number(col);
        }
    if (!m_store.setGroupPosition(m_nodeId, ids, row, col)) {
        m_error = m_store.lastError();
        for (const int line : std::as_const(valid)) {
            m_lines[line].texts[GroupRow].clear();
            m_lines[line].texts[GroupCol].clear();
        }
    }
    return after(valid);
}

// Gives one row per measured run. Inside a merged block at the selection's first column, only the
// block's topmost row within the selection is kept. For example, selecting rows 4 to 9 with rows 5
// to 7 merged gives 4, 5, 8 and 9.
QList<int> StandardSetLines::handOutRows(const Sheet &sheet, const CellRange &selection)
{
    QList<int> rows;
    for (int row = selection.row1; row <= selection.row2; ++row) {
        const CellRange block = sheet.mergeRange(selection.col1, row);
        // A taller block holds one measured run: its first row inside the selection.
        if (block.rowCount() > 1 && row != std::max(block.row1, selection.row1))
            continue;
        rows << row;
    }
    return rows;
}

// Fills consecutive lines from the focused one, one per handed-out row, and stops when the lines
// run out. Returns the line after the last one filled, capped at the last line, or the focused
// line when none was filled.
int StandardSetLines::setCells(int focused, int sheetIndex, const Sheet &sheet, const CellRange &selection)
{
    if (count() == 0)
        return -1;
    focused = std::clamp(focused, 0, count() - 1);
    const QList<int> rows = handOutRows(sheet, selection);
    begin(QStringLiteral("正在单元格设置中..."), int(rows.size()));
    int line = focused;
    int last = -1;
    for (const int row : rows) {
        if (line >= count())
            break;
        // A failed save blanks these four columns on that line, and the loop still moves to the
        // next line.
        change(line,
               {{SheetIndex, QString::number(sheetIndex)},
                {Row, QString::number(row)},
                {StartCol, QString::number(selection.col1)},
                {EndCol, QString::number(selection.col2)}},
               true);
        last = line++;
        step();
    }
    end();
    return last < 0 ? focused : std::min(last + 1, count() - 1);
}

// Lines out of range are refused by `change` and passed over.
int StandardSetLines::setVerdictPosition(const QList<int> &lines, int row, int col)
{
    for (const int line : lines)
        change(line, {{PDRow, QString::number(row)}, {PDCol, QString::number(col)}}, true);
    return after(lines);
}

// Only the three rate columns can be set for every line; any other column is ignored.
void StandardSetLines::setRate(Column column, const QString &value)
{
    if (column != GBRate && column != QBRate && column != ErrRate)
        return;
    for (int line = 0; line < count(); ++line)
        change(line, {{column, value}}, false);
}

void StandardSetLines::gbToQb()
{
    begin(QStringLiteral("正在操作【企标=国标】..."), count());
    for (int line = 0; line < count(); ++line) {
        // The GB texts are copied into the change list before `change` rewrites the line, so the
        // reference is not read after the rewrite.
        const Line &l = m_lines.at(line);
        change(line,
               {{QBRate, l.text(GBRate)},
                {QBOver, l.text(GBOver)},
                {QBHyper, l.text(GBHyper)},
                {QBUnder, l.text(GBUnder)}},
               false);
        step();
    }
    end();
}

void StandardSetLines::setSupervision(const QList<int> &lines)
{
    begin(QStringLiteral("正在设置监理单位..."), int(lines.size()));
    for (const int line : lines) {
        // Each chosen line is stored on its own, so one failure leaves the other lines set.
        change(line, {{Unit, QStringLiteral("1")}}, false);
        step();
    }
    end();
}

void StandardSetLines::shiftColumns(const QList<int> &lines, int by)
{
    for (const int line : lines) {
        if (line < 0 || line >= count())
            continue;
        const Line &l = m_lines.at(line);
        // A blank or unreadable column counts as 0, so shifting it by 2 stores 2.
        const int start = wholeOf(numberOf(l.text(StartCol)).value_or(0));
        const int end = wholeOf(numberOf(l.text(EndCol)).value_or(0));
        change(line, {{StartCol, QString::number(start + by)}, {EndCol, QString::number(end + by)}}, false);
    }
}

// Only indices below the count before copying are valid, so a copy made in this call is never
// copied again. Copies are appended in the order given.
QList<int> StandardSetLines::copy(const QList<int> &lines)
{
    QList<int> copies;
    if (m_nodeId.isEmpty())
        return copies;
    begin(QStringLiteral("正在复制节点中..."), int(lines.size()));
    const int before = count();
    for (const int line : lines) {
        step();
        if (line < 0 || line >= before)
            continue;
        Line source = m_lines.at(line);
        source.id.clear();
        // `CopyDefault` gives blank rates 100 and blank positions 1, and the over-limit multiples
        // are then reset, so a copy never carries them.
        StandardSetRow row = convert(m_nodeId, source, Empty::CopyDefault);
        row.gbOver.reset();
        row.qbOver.reset();
        // The order continues after the existing lines: with 5 lines the first copy gets 6 and the
        // second 7. `renumber` then closes any gap left by a failed insert.
        row.order = before + int(copies.size()) + 1;
        if (!m_store.insert(row)) {
            m_error = m_store.lastError();
            continue;
        }
        // The new line shows what was stored, defaults included.
        m_lines << lineOf(row);
        copies << count() - 1;
    }
    end();
    if (!copies.isEmpty())
        renumber();
    return copies;
}

// The order of the lines in memory is what counts; the store receives the ids in that order.
bool StandardSetLines::renumber()
{
    begin(QStringLiteral("正在调整序号中..."), 0);
    QStringList ids;
    for (const Line &line : std::as_const(m_lines))
        ids << line.id;
    const bool ok = m_store.renumber(m_nodeId, ids);
    if (!ok)
        m_error = m_store.lastError();
    end();
    return ok;
}

// Each record holds the seventeen file fields in column order, without `ErrRate`.
QList<QStringList> StandardSetLines::records() const
{
    const QList<Column> columns = fileColumns();
    QList<QStringList> records;
    for (const Line &line : m_lines) {
        QStringList record;
        for (const Column column : columns)
            record << line.text(column);
        records << record;
    }
    return records;
}

// An empty list is refused before any file is written.
bool StandardSetLines::exportTo(const QString &path, QString *error) const
{
    if (m_lines.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有可导出的学习数据");
        return false;
    }
    return StseFile::write(path, records(), error);
}

// Imported records are appended to the current lines, and the whole set replaces the node's rows
// in one store call. Missing trailing fields become empty texts, and `ErrRate` is always empty for
// imported lines. Unreadable texts are stored unset (`Null`), whereas an edit stores 0.
bool StandardSetLines::importRecords(const QList<QStringList> &records)
{
    if (m_nodeId.isEmpty())
        return false;
    const QList<Column> columns = fileColumns();
    // The work is done on a copy, so `m_lines` is unchanged if the store refuses.
    QList<Line> lines = m_lines;
    for (const QStringList &record : records) {
        Line line;
        for (int c = 0; c < ColumnCount; ++c)
            line.texts << QString();
        for (qsizetype i = 0; i < columns.size(); ++i)
            line.texts[columns.at(i)] = record.value(i);
        lines << line;
    }
    QList<StandardSetRow> rows;
    for (const Line &line : std::as_const(lines))
        rows << convert(m_nodeId, line, Empty::Null);
    if (!m_store.replaceAll(m_nodeId, rows)) {
        m_error = m_store.lastError();
        return false;
    }
    // The lines are rebuilt from the converted rows, so an unset unit or verdict position shows as
    // 0.
    m_lines.clear();
    for (const StandardSetRow &row : std::as_const(rows))
        m_lines << lineOf(row);
    return true;
}

// File read errors come from `StseFile`; a store error is reported as `m_error` behind a fixed
// prefix.
bool StandardSetLines::importFrom(const QString &path, QString *error)
{
    QList<QStringList> records;
    if (!StseFile::read(path, records, error))
        return false;
    if (!importRecords(records)) {
        if (error)
            *error = QStringLiteral("导入学习数据失败：") + m_error;
        return false;
    }
    return true;
}

} // namespace tessel
