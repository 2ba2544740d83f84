/*
 * Runs one generate-and-evaluate pass over a template or table node, working on the workbook and
 * the project database together. run() first reads each switched-on party's standard-set rows. For
 * each such party it then generates values through generate() and evaluates them with
 * LotEvaluator. It stores the verdicts in PdResultStore and merges the written cells into
 * GeneratedCells. All workbook edits fall inside one undo macro. The database writes share one
 * DbTransaction and ride on a RunRecordsCommand built from snapshots taken before and after the
 * run.
 */
#include "core/evaluation/GenerationRun.h"

#include "core/evaluation/GroupSwitch.h"
#include "core/evaluation/PdResultStore.h"
#include "core/evaluation/RunRecordsCommand.h"
#include "core/evaluation/StandardSetStore.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/DbConnection.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "core/table/TableNumbering.h"
#include "core/workbook/Workbook.h"

#include <QFile>

namespace tessel {

const QString GenerationRun::NoConstructionRows = QStringLiteral("施工单位没有设置学习数据");
const QString GenerationRun::NoSupervisionRows = QStringLiteral("监理单位没有设置学习数据");

GenerationRun::GenerationRun(DbConnection &db, Workbook &workbook, const QString &nodeId,
                             int evaluationMethod, MarkPictures pictures, Prompter &prompter,
                             Progress &progress)
    : m_db(db), m_workbook(workbook), m_nodeId(nodeId), m_method(evaluationMethod),
      m_pictures(std::move(pictures)), m_prompter(prompter), m_progress(progress)
{}

GenerationRun::MarkPictures GenerationRun::markPictures(const TSysSettingConfig &settings)
{
    // An empty picture name gives an empty path, which markIndex and LotEvaluator::evaluate both
    // treat as no mark picture.
    const auto path = [&settings](const QString &name) {
        return name.isEmpty() ? QString() : settings.specialPicturePath(name);
    };
    return {path(settings.trianglePicture()), path(settings.circlePicture())};
}

std::optional<GenerationRun::Result>
GenerationRun::runOnDocument(ProjectDocument &document, const MarkPictures &pictures, const Options &options,
                             Prompter &prompter, Progress &progress, ValueGenerator::RandomInt random)
{
    // Only a shown template or table node is run; anything else returns nothing, so callers can
    // tell "not applicable" apart from a run that failed.
    if (!document.isShown() || (document.kind() != NodeKind::Template && document.kind() != NodeKind::Table))
        return std::nullopt;
    GenerationRun generation(document.session().connection(), document.workbook(), document.nodeId(),
                             document.session().evaluationMethod(), pictures, prompter, progress);
    // An empty random source is not set, so run() later seeds one from the clock.
    if (random)
        generation.setRandom(std::move(random));
    return generation.run(options);
}

GenerationRun::Result GenerationRun::run(const Options &options)
{
    Result result;
    // The node's standard decides both the bounds read from each row and which of the two mark
    // pictures is used.
    result.gb = StandardSetStore(m_db).isGB(m_nodeId);
    const QString markPicture = result.gb ? m_pictures.gb : m_pictures.qb;
    if (!m_random)
        m_random = ValueGenerator::fromClock();
    const bool generate = options.mode == Mode::Generate;

    // Each party's rows first: a run with nothing to do leaves no empty step on the undo stack.
    QString failure;
    QList<std::pair<Party, QList<StandardSetRow>>> work;
    const QList<std::pair<Party, bool>> parties = {{Party::Construction, options.construction},
                                                   {Party::Supervision, options.supervision}};
    for (const auto &[party, on] : parties) {
        if (!on)
            continue;
        QList<StandardSetRow> rows;
        // Only the first database error is kept. A failed read still yields empty rows, so the
        // party is skipped, and in Generate mode the user is told it has no rows.
        if (!StandardSetStore(m_db).partyRows(m_nodeId, party, rows) && failure.isEmpty())
            failure = m_db.lastError();
        if (rows.isEmpty()) {
            if (generate)
                m_prompter.inform(party == Party::Construction ? NoConstructionRows : NoSupervisionRows);
            continue;
        }
        work.append({party, rows});
    }
    // When no party has rows, nothing is captured or opened and no undo macro is begun. The result
    // is stored=true unless a row read failed.
    if (work.isEmpty()) {
        result.stored = failure.isEmpty();
        result.error = failure;
        return result;
    }

    // The record snapshot is taken before the transaction and the macro open, so the undo command
    // can bring the node's records back to exactly this state.
    const RunRecordsCommand::State before = RunRecordsCommand::capture(m_db, m_nodeId);
    DbTransaction transaction(m_db);
    m_workbook.undoStack()->beginMacro(generate ? QStringLiteral("生成学习数据")
                                                : QStringLiteral("表格评定"));
    for (const auto &[party, rows] : std::as_const(work)) {
        if (generate) {
            // Before each party's values are written, every cell image is cleared, so marks left
            // by an earlier run do not survive next to the new values.
            removeCellImages(markPicture);
            this->generate(rows, result.gb, markPicture, options.selectedOnly, result);
        }
        // A selected-only run writes values but never evaluates or records a verdict.
        if (options.selectedOnly)
            continue;
        LotVerdict verdict = LotEvaluator::evaluate(m_workbook, rows, result.gb, party == Party::Construction,
                                                    m_method, markPicture, m_progress);
        // An unevaluated verdict, meaning the mark picture is missing, adds nothing to the result
        // or the database.
        if (!verdict.evaluated)
            continue;
        result.verdicts << verdict;
        if (!PdResultStore::record(m_db, m_nodeId, verdict.party, verdict.verdict, verdict.capacity) &&
            failure.isEmpty())
            failure = m_db.lastError();
    }
    TableNumbering::clearImages(m_db, m_workbook, m_nodeId);
    // New cells are merged into the node's existing mark list without duplicates. For example,
    // existing (0,3,5) plus written (0,3,5) and (0,4,5) gives two cells, and replace() stores
    // both.
    if (generate && !result.generated.isEmpty()) {
        QList<GeneratedCell> marked = GeneratedCells::cells(m_db, m_nodeId);
        for (const GeneratedCell &cell : std::as_const(result.generated))
            if (!marked.contains(cell))
                marked << cell;
        if (!GeneratedCells::replace(m_db, m_nodeId, marked) && failure.isEmpty())
            failure = m_db.lastError();
    }
    // The verdict rows and the mark are part of the run's undo step.
    if (failure.isEmpty())
        m_workbook.undoStack()->push(
            new RunRecordsCommand(m_db, m_nodeId, before, RunRecordsCommand::capture(m_db, m_nodeId)));
    m_workbook.undoStack()->endMacro();
    // Commit is tried only when no write failed. Otherwise the transaction is left uncommitted and
    // result.stored becomes false with the first error.
    if (failure.isEmpty() && transaction.isActive() && !transaction.commit())
        failure = m_db.lastError();
    if (!failure.isEmpty()) {
        result.stored = false;
        result.error = failure;
    }
    return result;
}

// Clears the picture from every used cell of every sheet. It deletes a cell's picture from the
// workbook list unless the picture has the same bytes as the mark picture or a floating image on
// any sheet still uses it.
void GenerationRun::removeCellImages(const QString &keepPicture)
{
    // The mark picture comes straight back; keeping its slot stops the list growing run by run.
    QByteArray keep;
    QFile file(keepPicture);
    // If the mark file is missing or unreadable, `keep` stays empty, so no slot is spared on
    // account of its bytes.
    if (!keepPicture.isEmpty() && file.open(QIODevice::ReadOnly))
        keep = file.readAll();
    for (int sheet = 0; sheet < m_workbook.sheetCount(); ++sheet) {
        const QList<CellPos> used = m_workbook.sheet(sheet).usedCells();
        for (const CellPos &pos : used) {
            const int index = m_workbook.cell(sheet, pos.col, pos.row).image.index;
            if (index == -1)
                continue;
            // A slot that no longer exists also goes through the floating check; either way the
            // cell's own image reference is cleared below.
            if (!m_workbook.hasImage(index) || m_workbook.imageBytes(index) != keep) {
                // A picture that a floating image still shows stays in the list.
                bool floating = false;
                for (int s = 0; s < m_workbook.sheetCount() && !floating; ++s)
                    for (const FloatingImage &image : m_workbook.sheet(s).floatingImages())
                        floating = floating || image.imageIndex == index;
                if (!floating)
                    m_workbook.deleteImage(index);
            }
            m_workbook.clearCellImage(sheet, pos.col, pos.row);
        }
    }
}

// Writes generated values into each active row's column range, formatting the cells and marking
// out-of-tolerance values. Every written cell is appended once to result.generated.
void GenerationRun::generate(const QList<StandardSetRow> &rows, bool gb, const QString &markPicture,
                             bool selectedOnly, Result &result)
{
    // The mark slot is looked up once per party, reusing an existing identical picture so the
    // image list does not grow.
    const int mark = LotEvaluator::markIndex(m_workbook, markPicture);
    const int font = m_workbook.fontIndex(QStringLiteral("宋体"));
    m_progress.begin(QStringLiteral("正在自动生成数据中..."), int(rows.size()));
    for (const StandardSetRow &row : rows) {
        m_progress.step();
        const int sheet = row.sheet.value_or(0);
        const int line = row.row.value_or(0);
        const int startCol = row.startCol.value_or(0);
        const int endCol = row.endCol.value_or(0);
        // A row on a missing sheet, with an inverted range, or with its group switch off gets no
        // values.
        if (!m_workbook.isValidSheet(sheet) || endCol < startCol || !GroupSwitch::isActive(m_workbook, row))
            continue;
        const ValueGenerator::Bounds bounds =
            ValueGenerator::bounds(row.upper(gb), row.lower(gb), row.errRate.value_or(0));
        // Values are made for the full start–end width before the range is clipped to the sheet,
        // so each value keeps its column offset.
        const QStringList values =
            ValueGenerator::values(bounds.high, bounds.low, endCol - startCol + 1, m_random);
        // Cells beyond the sheet are left out; the rest of the run still gets its values.
        const int lastCol = std::min(endCol, m_workbook.colCount(sheet) - 1);
        // Row 0 and column 0 are never written, and a row beyond the sheet is skipped whole.
        if (line <= 0 || line >= m_workbook.rowCount(sheet) || lastCol < startCol || startCol <= 0)
            continue;
        // The format is applied to the whole clipped range, even to cells the selection check
        // below leaves unwritten.
        m_workbook.editCells(sheet, CellRange(startCol, line, lastCol, line), QStringLiteral("生成学习数据"),
                             [font](Cell &cell) {
                                 cell.format.wrap = false;
                                 cell.format.font = font;
                                 cell.format.fontSize = 7;
                                 cell.format.shrinkToFit = false;
                             });
        for (int c = startCol; c <= lastCol; ++c) {
            const QString &value = values.at(c - startCol);
            // With selectedOnly, only cells on the current sheet that lie inside the selection
            // take a value.
            if (selectedOnly &&
                !(sheet == m_workbook.currentSheet() && m_workbook.isInSelection(sheet, c, line)))
                continue;
            m_workbook.setCellText(sheet, c, line, value);
            m_workbook.clearCellImage(sheet, c, line);
            const double v = value.toDouble();
            // A value outside the row's tolerance bounds gets the mark picture, provided one was
            // found.
            if ((v > bounds.upper || v < bounds.lower) && mark != -1)
                m_workbook.setCellImage(sheet, c, line, CellImage{mark});
            const GeneratedCell cell{sheet, c, line};
            if (!result.generated.contains(cell))
                result.generated << cell;
        }
    }
    m_progress.end();
}

} // namespace tessel
