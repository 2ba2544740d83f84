/*
 * Evaluates one party's measured values against their standard-set tolerances and writes the
 * result into the workbook. markIndex() finds or adds the mark picture, capacity() reads the lot
 * capacity from the current sheet, and evaluate() clears and re-marks each row's cells and
 * accumulates the counts. It then writes one verdict cell in a fixed font and size.
 */
#include "core/evaluation/LotEvaluator.h"

#include "core/evaluation/GroupSwitch.h"
#include "core/evaluation/ValueGenerator.h"
#include "core/shell/Progress.h"
#include "core/workbook/Workbook.h"

#include <QFile>
#include <QFileInfo>

namespace tessel {

const QString LotEvaluator::Pass = QStringLiteral("合格");
const QString LotEvaluator::Fail = QStringLiteral("不合格");
const QString LotEvaluator::Meets = QStringLiteral("符合要求");
const QString LotEvaluator::DoesNotMeet = QStringLiteral("不符合要求");
const QString LotEvaluator::CapacityLabel = QStringLiteral("检验批容量");

int LotEvaluator::markIndex(Workbook &workbook, const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return -1;
    QFile file(path);
    // Files larger than the workbook's image limit yield no mark rather than an oversized image.
    if (!file.open(QIODevice::ReadOnly) || file.size() > Workbook::MaxImageBytes)
        return -1;
    const QByteArray bytes = file.readAll();
    for (int i = 0; i < workbook.imageCount(); ++i)
        if (workbook.hasImage(i) && workbook.imageBytes(i) == bytes)
            return i;
    // No identical picture was found, so the new slot returned by addImage becomes the mark.
    return workbook.addImage(bytes);
}

QString LotEvaluator::capacity(const Workbook &workbook)
{
    const int sheet = workbook.currentSheet();
    const int cols = workbook.colCount(sheet);
    const int rows = workbook.rowCount(sheet);
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            if (workbook.cell(sheet, c, r).text.trimmed() != CapacityLabel)
                continue;
            // The value is looked for right of the label's merged range, so a label spanning
            // columns 2–4 is read from column 5.
            const int end = workbook.mergeRange(sheet, c, r).col2;
            // When the label's range reaches the sheet's last column, the scan keeps going down
            // the same column.
            if (end + 1 < cols) {
                const QString found = workbook.cell(sheet, end + 1, r).text.trimmed();
                if (!found.isEmpty())
                    return found;
                break; // this column is done
            }
        }
    }
    return QString();
}

LotVerdict LotEvaluator::evaluate(Workbook &workbook, const QList<StandardSetRow> &rows, bool gb,
                                  bool construction, int method, const QString &markPicture,
                                  Progress &progress)
{
    LotVerdict result;
    // Without a mark picture nothing is checked or written, and the verdict stays unevaluated.
    if (markPicture.isEmpty() || !QFileInfo(markPicture).isFile())
        return result;
    result.evaluated = true;
    const int mark = markIndex(workbook, markPicture);
    result.capacity = capacity(workbook);

    progress.begin(QStringLiteral("正在评定中...."), int(rows.size()));
    bool pass = true;
    for (const StandardSetRow &row : rows) {
        progress.step();
        // The verdict cell and party are overwritten on each row, even for rows skipped below, so
        // the last row in the list decides where the verdict goes.
        result.sheet = row.sheet.value_or(0);
        result.row = row.pdRow.value_or(0);
        result.col = row.pdCol.value_or(0);
        result.party = row.party() == 1 ? Party::Supervision : Party::Construction;
        if (!GroupSwitch::isActive(workbook, row))
            continue;
        const double upper = ValueGenerator::toFiveDecimals(row.upper(gb));
        const double lower = ValueGenerator::toFiveDecimals(row.lower(gb));
        const double rate = ValueGenerator::toFiveDecimals(row.rate(gb));
        const int startCol = row.startCol.value_or(0);
        const int endCol = row.endCol.value_or(0);
        const int line = row.row.value_or(0);
        // For any method other than 0 every row is skipped before counting, so `pass` stays true.
        if (method != 0 || endCol < startCol || !workbook.isValidSheet(result.sheet))
            continue;
        int total = 0;
        int bad = 0;
        for (int c = startCol; c <= endCol; ++c) {
            ++total;
            // Each cell in the range loses its image first, including empty ones, so marks from an
            // earlier check disappear when a value is corrected.
            workbook.clearCellImage(result.sheet, c, line);
            const Cell &cell = workbook.cell(result.sheet, c, line);
            const QString text = cell.text.trimmed();
            if (text.isEmpty())
                continue;
            // The text is tested through a scratch cell so the number parsing matches that of the
            // workbook's cells, without touching the real one.
            Cell probe;
            probe.text = text;
            if (!probe.isNumber()) {
                ++bad;
                continue;
            }
            const double value = probe.number();
            if (value > upper || value < lower) {
                ++bad;
                if (mark != -1)
                    workbook.setCellImage(result.sheet, c, line, CellImage{mark});
            }
        }
        result.total += total;
        result.bad += bad;
        // Multiplied out, so that 9 of 10 against 90 % is not lost to rounding.
        if (total > 0 && double(total - bad) * 100 < rate * total)
            pass = false;
    }
    progress.end();

    // Only the construction unit under method 1 gets the "meets requirement" wording; every other
    // case uses pass/fail.
    if (method == 1 && construction)
        result.verdict = pass ? Meets : DoesNotMeet;
    else
        result.verdict = pass ? Pass : Fail;
    const CellRange at{result.col, result.row, result.col, result.row};
    // The verdict is only written when its cell lies inside a valid sheet; the returned verdict
    // carries it either way.
    if (workbook.isValidSheet(result.sheet) &&
        workbook.sheet(result.sheet).isValidCell(result.col, result.row)) {
        workbook.setAlignment(result.sheet, at, CellFormat::AlignHCenter | CellFormat::AlignVCenter);
        workbook.setFont(result.sheet, at, workbook.fontIndex(QStringLiteral("隶书")));
        workbook.setFontSize(result.sheet, at, 16);
        workbook.setCellText(result.sheet, result.col, result.row, result.verdict);
    }
    return result;
}

} // namespace tessel
