/*
 * Evaluates a concrete-strength form whose cells are marked by bracketed notes. MarkedSheet
 * collects every trimmed, non-empty note in column-then-row order. evaluate reads the class from
 * the [Level] cell, gathers the test values below each [Data] marker and derives the statistics.
 * Then, inside one undo macro, it writes placeholder texts, formula results, the [R] relations and
 * the [PDResult] verdict. Every write goes through MarkedSheet::write, so Result.writes lists each
 * text set, in order. The steps must run in that order, because compare reads the numbers
 * evaluateFormulas has just written.
 */
#include "core/table/ConcreteEvaluator.h"

#include "core/table/NumberText.h"
#include "core/table/TMathParser.h"
#include "core/workbook/Workbook.h"

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {

// GB/T 50107-2010 5.1.3: a standard deviation below 2.5 N/mm² is taken as 2.5.
constexpr long double MinimumDeviation = 2.5L;

struct Marked
{
    CellPos pos;
    QString note; // trimmed
};

// lambda1 and lambda2 are set only for the statistical method, lambda3 and lambda4 only for the
// other; deviation stays 0 below ten values.
struct Statistics
{
    bool statistical = false;
    int count = 0;
    int classValue = 0;
    long double sum = 0;
    long double squares = 0;
    long double mean = 0;
    long double deviation = 0;
    long double minimum = 0;
    long double lambda1 = 0, lambda2 = 0, lambda3 = 0, lambda4 = 0;
};

/** The marked cells of one sheet, in scan order, and the writes made to it. */
class MarkedSheet
{
public:
    MarkedSheet(Workbook &workbook, int sheet) : m_workbook(workbook), m_sheet(sheet)
    {
        // Cells whose note trims to nothing are not kept, so they never take part as markers.
        for (const CellPos &pos : workbook.sheet(sheet).usedCells()) {
            const QString note = workbook.cell(sheet, pos.col, pos.row).note.trimmed();
            if (!note.isEmpty())
                m_marked.append({pos, note});
        }
        // Column by column, each column from the top.
        std::sort(m_marked.begin(), m_marked.end(), [](const Marked &a, const Marked &b) {
            // Example: col 1, row 9 comes before col 2, row 0, so find returns the leftmost,
            // topmost match.
            return a.pos.col != b.pos.col ? a.pos.col < b.pos.col : a.pos.row < b.pos.row;
        });
    }

    const QList<Marked> &marked() const { return m_marked; }
    // This is a linear search; when a marker appears more than once, the first in sort order wins.
    const Marked *find(const QString &marker) const
    {
        for (const Marked &m : m_marked) {
            if (m.note == marker)
                return &m;
        }
        return nullptr;
    }
    const Cell &cell(CellPos pos) const { return m_workbook.cell(m_sheet, pos.col, pos.row); }
    int rowCount() const { return m_workbook.rowCount(m_sheet); }
    // The cell right of the merged range that holds pos.
    CellPos rightOf(CellPos pos) const
    {
        const CellRange range = m_workbook.mergeRange(m_sheet, pos.col, pos.row);
        // Example: pos inside a merge spanning columns 2..4 gives column 5, on pos's own row
        // rather than the merge's first row.
        return {range.col2 + 1, pos.row};
    }
    // The note of the first cell of the merged range holding the left neighbour.
    QString leftNote(CellPos pos) const
    {
        // Column 0 has no left neighbour and yields an empty note.
        if (pos.col <= 0)
            return {};
        // The note is read from the merge's first cell, so a label merged over several columns
        // still counts.
        const CellRange range = m_workbook.mergeRange(m_sheet, pos.col - 1, pos.row);
        return m_workbook.cell(m_sheet, range.col1, range.row1).note.trimmed();
    }
    void write(CellPos pos, const QString &text, QList<QPair<CellPos, QString>> &log)
    {
        m_workbook.setCellText(m_sheet, pos.col, pos.row, text);
        log.append({pos, text});
    }

private:
    Workbook &m_workbook;
    int m_sheet;
    QList<Marked> m_marked;
};

bool collectValues(const MarkedSheet &sheet, Statistics &stats)
{
    for (const Marked &m : sheet.marked()) {
        if (m.note != QLatin1String("[Data]"))
            continue;
        // Reads down from the row below each marker until the first read-only cell or the sheet
        // end. Text that does not parse, including empty cells, is skipped without stopping.
        // Example: 30, empty, 32, then a locked cell gives a count of 2.
        for (int row = m.pos.row + 1; row < sheet.rowCount(); ++row) {
            const Cell &cell = sheet.cell({m.pos.col, row});
            if (cell.isReadOnly())
                break;
            bool ok = false;
            const long double value = cell.text.trimmed().toDouble(&ok);
            if (!ok)
                continue;
            stats.minimum = stats.count == 0 ? value : std::min(stats.minimum, value);
            stats.sum += value;
            stats.squares += value * value;
            ++stats.count;
        }
    }
    // Values under several [Data] markers are pooled into one sample.
    return stats.count > 0;
}

void computeStatistics(Statistics &s)
{
    // count is above zero here because evaluate returns earlier when collectValues finds nothing.
    s.mean = s.sum / s.count;
    s.statistical = s.count >= 10;
    if (!s.statistical) {
        // Example: class 60 gives λ3 1.10, class 55 gives 1.15.
        s.lambda3 = s.classValue >= 60 ? 1.10L : 1.15L;
        s.lambda4 = 0.95L;
        return;
    }
    // The sample variance comes from the running sums. Example: ten values summing to 300 with
    // squares 9010 give (9010 − 9000)/9 ≈ 1.11. Its root ≈ 1.05 is then raised to 2.5.
    const long double variance = (s.squares - s.count * s.mean * s.mean) / (s.count - 1);
    // Clamping at zero keeps a slightly negative variance from rounding error out of sqrt.
    s.deviation = std::max(NumberText::roundHalfUp2(std::sqrt(std::max(variance, 0.0L))), MinimumDeviation);
    // 10–14 values give 1.15/0.90, 15–19 give 1.05/0.85, and 20 or more give 0.95/0.85.
    if (s.count < 15) {
        s.lambda1 = 1.15L;
        s.lambda2 = 0.90L;
    } else {
        s.lambda1 = s.count < 20 ? 1.05L : 0.95L;
        s.lambda2 = 0.85L;
    }
}

// Example: markers("F", 1, 4) gives [F1] to [F4].
QStringList markers(const char *prefix, int first, int last)
{
    QStringList list;
    for (int i = first; i <= last; ++i)
        list << QStringLiteral("[%1%2]").arg(QLatin1String(prefix)).arg(i);
    return list;
}

// The texts placeholders show in their own cells.
QMap<QString, QString> placeholderTexts(const Statistics &s)
{
    // Shown texts are rounded, e.g. a mean of 31.456 shows as "31.46". [A2] stays empty for fewer
    // than ten values.
    QMap<QString, QString> texts{
        {QStringLiteral("[A1]"), NumberText::fixed(NumberText::roundHalfUp2(s.mean), 2)},
        {QStringLiteral("[A2]"), s.statistical ? NumberText::shortest(s.deviation) : QString()},
        {QStringLiteral("[A3]"), NumberText::shortest(s.minimum)},
        {QStringLiteral("[A5]"), QString::number(s.classValue)},
        {QStringLiteral("[A9]"), QString::number(s.count)},
    };
    // Only the chosen method's lambda pair gets a text. The other pair is not listed, so
    // fillPlaceholders clears those cells.
    if (s.statistical) {
        texts.insert(QStringLiteral("[A4]"), NumberText::fixed(s.lambda1, 2));
        texts.insert(QStringLiteral("[A6]"), NumberText::fixed(s.lambda2, 2));
    } else {
        texts.insert(QStringLiteral("[A7]"), NumberText::shortest(s.lambda3));
        texts.insert(QStringLiteral("[A8]"), NumberText::shortest(s.lambda4));
    }
    return texts;
}

// The numbers placeholders stand for inside formulas.
QMap<QString, QString> formulaValues(const Statistics &s)
{
    // Formulas get the unrounded mean, while its cell shows the two-decimal text.
    QMap<QString, QString> values{
        {QStringLiteral("[A1]"), NumberText::shortest(s.mean)},
        {QStringLiteral("[A2]"), NumberText::shortest(s.deviation)},
        {QStringLiteral("[A3]"), NumberText::shortest(s.minimum)},
        {QStringLiteral("[A5]"), QString::number(s.classValue)},
    };
    if (s.statistical) {
        values.insert(QStringLiteral("[A4]"), NumberText::shortest(s.lambda1));
        values.insert(QStringLiteral("[A6]"), NumberText::shortest(s.lambda2));
    } else {
        values.insert(QStringLiteral("[A7]"), NumberText::shortest(s.lambda3));
        values.insert(QStringLiteral("[A8]"), NumberText::shortest(s.lambda4));
    }
    return values;
}

QString substitute(QString text, const QMap<QString, QString> &values)
{
    // Every occurrence of each key is replaced; since keys end in "]", [A1] cannot match inside a
    // longer marker.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text.replace(it.key(), it.value());
    return text;
}

void fillPlaceholders(MarkedSheet &sheet, const Statistics &s, ConcreteEvaluator::Result &result)
{
    const QMap<QString, QString> texts = placeholderTexts(s);
    for (const Marked &m : sheet.marked()) {
        // A listed note equals its key and becomes its value. An unlisted note containing "[A",
        // such as [A4] without the statistical method, is cleared.
        const bool listed = texts.contains(m.note);
        if (!listed && !m.note.contains(QLatin1String("[A")))
            continue;
        // A cell whose left neighbour has a note is taken as a formula result cell.
        if (!sheet.leftNote(m.pos).isEmpty())
            continue; // a formula result cell: the formula step owns it
        sheet.write(m.pos, listed ? substitute(m.note, texts) : QString(), result.writes);
    }
}

void evaluateFormulas(MarkedSheet &sheet, const Statistics &s, ConcreteEvaluator::Result &result)
{
    // Statistical sheets evaluate [F1] to [F4], others [F5] to [F8]. The other method's markers
    // fall through to the "[F" branch below.
    const QStringList formulas = s.statistical ? markers("F", 1, 4) : markers("F", 5, 8);
    const QMap<QString, QString> values = formulaValues(s);
    TMathParser parser;
    for (const Marked &m : sheet.marked()) {
        if (formulas.contains(m.note)) {
            const CellPos target = sheet.rightOf(m.pos);
            // The formula is the note of the cell right of the marker, and its rounded result
            // overwrites that same cell's text.
            const QString formula = sheet.cell(target).note.trimmed();
            if (formula.isEmpty())
                continue;
            const long double value = parser.evaluate(substitute(formula, values));
            sheet.write(target, NumberText::shortest(NumberText::roundHalfUp2(value)), result.writes);
        } else if (m.note.contains(QLatin1String("[R"))) {
            // [R] cells are cleared here; compare fills in those it can.
            sheet.write(m.pos, QString(), result.writes);
        } else if (m.note.contains(QLatin1String("[F"))) {
            const CellPos target = sheet.rightOf(m.pos);
            // The other method's result cells are cleared only when they carry a formula note.
            if (!sheet.cell(target).note.trimmed().isEmpty())
                sheet.write(target, QString(), result.writes);
        }
    }
}

// The number right of a formula marker, when there is one.
bool formulaResult(const MarkedSheet &sheet, const QString &marker, double *value)
{
    const Marked *m = sheet.find(marker);
    if (!m)
        return false;
    bool ok = false;
    *value = sheet.cell(sheet.rightOf(m->pos)).text.trimmed().toDouble(&ok);
    return ok;
}

bool compare(MarkedSheet &sheet, bool statistical, ConcreteEvaluator::Result &result)
{
    // Statistical: relation 1 compares [F1] ≥ [F2] and relation 2 compares [F3] ≥ [F4]. Otherwise
    // relations 3 and 4 use [F5] to [F8].
    const int base = statistical ? 1 : 3;
    bool passed = false;
    for (int i = 0; i < 2; ++i) {
        const int relation = base + i;
        double a = 0, b = 0;
        if (!formulaResult(sheet, QStringLiteral("[F%1]").arg(2 * relation - 1), &a) ||
            !formulaResult(sheet, QStringLiteral("[F%1]").arg(2 * relation), &b))
            continue;
        const bool holds = a >= b;
        if (const Marked *cell = sheet.find(QStringLiteral("[R%1]").arg(relation)))
            sheet.write(cell->pos, holds ? QStringLiteral("≥") : QStringLiteral("<"), result.writes);
        passed = i == 0 ? holds : passed && holds;
    }
    return passed;
}

} // namespace

ConcreteEvaluator::Result ConcreteEvaluator::evaluate(Workbook &workbook, int sheetIndex)
{
    Result result;
    MarkedSheet sheet(workbook, sheetIndex);
    Statistics stats;

    const Marked *level = sheet.find(QStringLiteral("[Level]"));
    if (!level) {
        // Without the class marker the sheet is some other form: asking for a class would mislead.
        result.status = Result::Status::NotConcreteForm;
        result.message = NotConcreteFormMessage;
        return result;
    }
    const QString classText = sheet.cell(level->pos).text.trimmed();
    if (classText.isEmpty()) {
        result.status = Result::Status::MissingClass;
        result.message = QStringLiteral("请填写设计强度");
        return result;
    }
    bool ok = false;
    // The first character is dropped before the number, so "C30" and "C 30" both give 30.
    stats.classValue = classText.mid(1).trimmed().toInt(&ok);
    if (!ok) {
        // A class such as "CX" cannot be evaluated; say so instead of failing obscurely.
        result.status = Result::Status::BadClass;
        result.message = QStringLiteral("设计强度填写不正确：") + classText;
        return result;
    }
    // This also covers sheets with no [Data] marker at all.
    if (!collectValues(sheet, stats)) {
        result.status = Result::Status::NoValues;
        result.message = QStringLiteral("请先设置相关数据");
        return result;
    }
    computeStatistics(stats);

    // All writes below form one undo step; the early returns above leave the sheet untouched.
    workbook.undoStack()->beginMacro(QStringLiteral("混凝土计算"));
    fillPlaceholders(sheet, stats, result);
    evaluateFormulas(sheet, stats, result);
    // The verdict depends on the formula results written just before.
    result.passed = compare(sheet, stats.statistical, result);
    if (const Marked *verdict = sheet.find(QStringLiteral("[PDResult]")))
        sheet.write(verdict->pos, result.passed ? QStringLiteral("合格") : QStringLiteral("不合格"),
                    result.writes);
    workbook.undoStack()->endMacro();

    // The figures are copied out even when the verdict is "不合格", so the caller can show them.
    result.statistical = stats.statistical;
    result.count = stats.count;
    result.classValue = stats.classValue;
    result.mean = stats.mean;
    result.deviation = stats.deviation;
    result.minimum = stats.minimum;
    return result;
}

} // namespace tessel
