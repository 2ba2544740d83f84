/*
 * Builds a division or sub-division acceptance record. run finds the statistics template and reads
 * the settings, computes the lines through lines(), and decodes the template's workbook. It then
 * pages and fills the workbook through fill() and derives both parties' conclusions. Inside one
 * transaction it creates the record node, stores the filled workbook and inserts the conclusion
 * row. lines() matches lot tables to catalog entries by code prefix and folds each lot's recorded
 * verdicts into its line. Errors are either prompted and left out of Result::error, or returned in
 * it; only a committed run sets done.
 */
#include "core/evaluation/DivisionStatistics.h"

#include "core/evaluation/DivisionCatalog.h"
#include "core/evaluation/LotEvaluator.h"
#include "core/evaluation/PdResultStore.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/CellName.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tessel {

const QString DivisionStatistics::MissingSettings =
    QStringLiteral("分部统计信息没有设置\n，请先设置好后再做评定操作");
const QString DivisionStatistics::NoTemplate = QStringLiteral("没有标记为统计模板的模板节点");

namespace {

// A verdict counts as failed when it contains this mark anywhere; both lines() and conclusion()
// test for it.
const QString FailMark = QStringLiteral("不");
const QString BadListRows =
    QStringLiteral("分部统计信息的起始行、结束行设置不正确，请先设置好后再做评定操作");
const QString PageFailed = QStringLiteral("追加表页失败");

// Writes at the cell named by the typed letters and the row; a field left empty writes nothing.
void put(Workbook &workbook, int sheet, const QString &letters, int row, const QString &text)
{
    // The column letters are trimmed before conversion, so " C " addresses the same column as "C".
    const int col = CellName::columnNumber(letters.trimmed());
    if (col <= 0 || row <= 0)
        return;
    workbook.setCellText(sheet, col, row, text);
}

QString pageLabel(int page)
{
    return QStringLiteral("第%1页").arg(page);
}

} // namespace

DivisionStatistics::DivisionStatistics(DbConnection &db, int evaluationMethod, Prompter &prompter,
                                       Progress &progress)
    : m_db(db), m_method(evaluationMethod), m_prompter(prompter), m_progress(progress)
{}

QString DivisionStatistics::recordName(const CatalogPick &pick)
{
    // Any kind other than 1 gets the division suffix.
    return pick.name +
           (pick.kind == 1 ? QStringLiteral("子分部工程验收记录") : QStringLiteral("分部工程验收记录"));
}

QString DivisionStatistics::conclusion(const QStringList &verdicts, const QString &pass)
{
    // With no verdicts the conclusion is empty rather than a pass, so a record without lines
    // states no verdict.
    if (verdicts.isEmpty())
        return QString();
    for (const QString &verdict : verdicts)
        if (verdict.contains(FailMark))
            return LotEvaluator::Fail;
    return pass;
}

QList<StatisticsLine> DivisionStatistics::lines(const CatalogPick &pick) const
{
    QList<StatisticsLine> result;
    QList<NodeRow> lots;
    const NodeStore store(m_db);
    if (!store.lotTables(lots))
        return result;
    const DivisionCatalog catalog(m_db);
    // Only division records under evaluation method 1 use the Meets/DoesNotMeet wording for
    // construction; supervision always uses Pass/Fail.
    const bool sampled = pick.kind == 0 && m_method == 1;
    const QString pass = sampled ? LotEvaluator::Meets : LotEvaluator::Pass;
    const QString fail = sampled ? LotEvaluator::DoesNotMeet : LotEvaluator::Fail;

    QHash<QString, PdResult> verdicts;
    // Caches each lot's verdict for this call, because a lot can match several lines. A failed
    // read is cached as an empty result, which contains no fail mark and so counts as not failing.
    auto verdictOf = [&](const QString &lotId) -> const PdResult & {
        auto it = verdicts.find(lotId);
        if (it == verdicts.end()) {
            PdResult read;
            if (!PdResultStore::read(m_db, lotId, read))
                read = {};
            it = verdicts.insert(lotId, read);
        }
        return it.value();
    };
    // The line of the lot tables under `prefix`: their number, or that of their distinct parents
    // (the sub-items in use); failed when one of them failed.
    auto line = [&](const QString &prefix, bool countParents, const QString &name) {
        StatisticsLine made;
        made.name = name;
        QSet<QString> parents;
        bool constructionFailed = false;
        bool supervisionFailed = false;
        for (const NodeRow &lot : std::as_const(lots)) {
            // An entry with an empty code matches no lot; its line gets count 0 and is removed at
            // the end.
            if (prefix.isEmpty() || !DivisionCatalog::belongsTo(lot.code, prefix))
                continue;
            if (countParents)
                parents.insert(lot.parentId);
            else
                ++made.count;
            const PdResult &verdict = verdictOf(lot.id);
            constructionFailed = constructionFailed || verdict.construction.contains(FailMark);
            supervisionFailed = supervisionFailed || verdict.supervision.contains(FailMark);
        }
        if (countParents)
            made.count = int(parents.size());
        made.construction = constructionFailed ? fail : pass;
        made.supervision = supervisionFailed ? LotEvaluator::Fail : LotEvaluator::Pass;
        return made;
    };

    if (pick.code.isEmpty())
        return result;
    // Kind 1: one line per sub-item under the picked sub-division, counting its lot tables. Kind 0
    // under any other method: one line per sub-division, counting the distinct sub-items in use.
    if (pick.kind == 1) {
        for (const CatalogEntry &item : catalog.entriesUnder(CatalogLevel::SubItem, pick.code))
            result << line(item.code, false, item.name);
    } else if (m_method != 1) {
        for (const CatalogEntry &sub : catalog.entriesUnder(CatalogLevel::SubDivision, pick.code))
            result << line(sub.code, true, sub.name);
    } else {
        // The sub-items that templates of the project stand for, under each sub-division.
        QList<NodeRow> nodes;
        if (!store.rows(NodeStore::Selection::Visible, nodes))
            return result;
        const QList<CatalogEntry> items = catalog.entries(CatalogLevel::SubItem);
        for (const CatalogEntry &sub : catalog.entriesUnder(CatalogLevel::SubDivision, pick.code)) {
            QStringList codes;
            // Only templates with flag 0 and a non-empty code are taken; repeated codes are kept
            // once and then sorted as text.
            for (const NodeRow &node : std::as_const(nodes))
                if (node.kind == NodeKind::Template && node.flag == 0 && !node.code.isEmpty() &&
                    DivisionCatalog::belongsTo(node.code, sub.code) && !codes.contains(node.code))
                    codes << node.code;
            std::sort(codes.begin(), codes.end());
            for (const QString &code : std::as_const(codes)) {
                // `items` is in code order, so this takes the lowest sub-item code that begins
                // with the template code. For template code "0101", the sub-item "010101" is
                // chosen before "010102".
                const auto item = std::find_if(items.cbegin(), items.cend(), [&](const CatalogEntry &entry) {
                    return DivisionCatalog::belongsTo(entry.code, code);
                });
                // A template code that names no sub-item stands for nothing the record could list.
                if (item == items.cend())
                    continue;
                StatisticsLine made = line(item->code, false, item->name);
                made.subDivision = sub.name;
                result << made;
            }
        }
    }
    // Lines without any matching lot are dropped here; result order follows the catalog's code
    // order, or under method 1, sub-division then template code.
    result.erase(std::remove_if(result.begin(), result.end(),
                                [](const StatisticsLine &made) { return made.count < 1; }),
                 result.end());
    return result;
}

int DivisionStatistics::fill(Workbook &workbook, const StatisticsFields &fields, const CatalogPick &pick,
                             const QList<StatisticsLine> &lines, bool withSubDivision)
{
    const int start = StatisticsFields::row(fields.startRow);
    const int end = StatisticsFields::row(fields.endRow);
    // Example: start 10 and end 29 give perPage 20, and 45 lines give pages (45 + 19) / 20 = 3.
    // Missing or reversed rows give perPage 0; then no line is written and the result stays 1
    // page.
    const int perPage = start > 0 && end >= start ? end - start + 1 : 0;
    const int pages = lines.isEmpty() || perPage == 0 ? 1 : int((lines.size() + perPage - 1) / perPage);
    if (pages > 1) {
        // Further pages are copies of sheet 0 as the template has it, appended after the last sheet.
        WorkbookData data = workbook.data();
        // When the workbook cannot hold the extra sheets nothing is changed and 0 is returned,
        // which run reports as a failed page append.
        if (data.sheets.size() + pages - 1 > WorkbookData::MaxSheets)
            return 0;
        // Copies are taken before anything is written, so appended pages carry neither the picked
        // name nor the number digits. The name is written again below for each page.
        const Sheet pristine = data.sheets.first();
        for (int page = 2; page <= pages; ++page) {
            Sheet copy = pristine;
            copy.setLabel(pageLabel(page));
            data.sheets.append(copy);
        }
        workbook.load(std::move(data));
    }
    // The first copy's index, counted from the end because the copies were appended after every
    // existing sheet.
    const int firstAppended = workbook.sheetCount() - (pages - 1);

    const int titleRow = StatisticsFields::row(fields.nameRow);
    const int numberRow = StatisticsFields::row(fields.numberRow);
    put(workbook, 0, fields.nameCol, titleRow, pick.name);
    const QStringList numberCols = {fields.numberCol1, fields.numberCol2, fields.numberCol3,
                                    fields.numberCol4};
    // One character per number cell: a sub-division code "0103" fills four cells with "0", "1",
    // "0" and "3". A division code fills two cells. A shorter code fills fewer cells.
    const int digits = pick.kind == 1 ? 4 : 2;
    for (int i = 0; i < digits && i < pick.code.size(); ++i)
        put(workbook, 0, numberCols.at(i), numberRow, pick.code.mid(i, 1));

    for (int i = 0; i < lines.size() && perPage > 0; ++i) {
        const int page = int(i / perPage);
        const int sheet = page == 0 ? 0 : firstAppended + page - 1;
        if (page > 0 && i % perPage == 0)
            put(workbook, sheet, fields.nameCol, titleRow, pick.name);
        const int row = start + int(i % perPage);
        const StatisticsLine &line = lines.at(i);
        if (withSubDivision)
            put(workbook, sheet, fields.subDivisionColumn, row, line.subDivision);
        put(workbook, sheet, fields.nameColumn, row, line.name);
        put(workbook, sheet, fields.countColumn, row, QString::number(line.count));
        put(workbook, sheet, fields.constructionColumn, row, line.construction);
        put(workbook, sheet, fields.supervisionColumn, row, line.supervision);
    }
    return pages;
}

DivisionStatistics::Result DivisionStatistics::run(const CatalogPick &pick, const QDate &today)
{
    Result result;
    NodeStore store(m_db);
    // The template is checked first, so a project without one reports NoTemplate even when its
    // settings are missing.
    const std::optional<NodeRow> source = store.markedTemplate(NodeStore::Statistics);
    if (!source) {
        result.error = NoTemplate;
        return result;
    }
    // The settings come first: without them no record node is made at all.
    StatisticsFields fields;
    switch (StatisticsSettings(m_db).read(fields, m_method)) {
    case StatisticsSettings::Status::None:
        // This path is prompted, so Result::error stays empty.
        m_prompter.error(MissingSettings);
        return result;
    case StatisticsSettings::Status::Failed:
        result.error = m_db.lastError();
        return result;
    case StatisticsSettings::Status::Found:
        break;
    }

    m_progress.begin(QStringLiteral("正在统计分部分项..."), 0);
    result.lines = lines(pick);
    m_progress.end();
    const int start = StatisticsFields::row(fields.startRow);
    const int end = StatisticsFields::row(fields.endRow);
    // The row range is validated only when there are lines: an empty record is still made from an
    // unpaged form.
    if (!result.lines.isEmpty() && (start <= 0 || end < start)) {
        m_prompter.error(BadListRows);
        result.lines.clear();
        return result;
    }

    WorkbookData data = WorkbookData::newWorkbook();
    // A template without a stored document keeps the new empty workbook instead of failing.
    const QByteArray bytes = store.document(source->id).value_or(QByteArray());
    QString error;
    if (!bytes.isEmpty() && !WorkbookCodec::decode(bytes, &data, &error)) {
        result.error = QStringLiteral("统计模板的表格无法读取：") + error;
        result.lines.clear();
        return result;
    }
    Workbook workbook;
    workbook.load(std::move(data));
    // The sub-division column is filled only in the case where lines() sets it: method 1 with a
    // division pick.
    result.pages = fill(workbook, fields, pick, result.lines, m_method == 1 && pick.kind == 0);
    if (result.pages == 0) {
        m_prompter.error(PageFailed);
        result.lines.clear();
        return result;
    }

    QStringList construction;
    QStringList supervision;
    for (const StatisticsLine &line : std::as_const(result.lines)) {
        construction << line.construction;
        supervision << line.supervision;
    }
    // These are computed before any database write, so a failure below leaves them set while done
    // stays false.
    result.construction = conclusion(construction, m_method == 1 ? LotEvaluator::Meets : LotEvaluator::Pass);
    result.supervision = conclusion(supervision, LotEvaluator::Pass);

    // Nothing is written before this point; an early return below skips the commit, so the node,
    // its document and the result row are never committed.
    DbTransaction transaction(m_db);
    const TreeEditResult made = TableMaker::makeTable(m_db, source->id, source->id, recordName(pick), today);
    if (!made.ok() || made.nodes.isEmpty()) {
        result.error = made.error.isEmpty() ? m_db.lastError() : made.error;
        return result;
    }
    result.nodeId = made.nodes.first().id;
    result.nodeName = made.nodes.first().name;
    const bool division = pick.kind == 0;
    // A division pick writes to the division result table, and a sub-division pick writes to the
    // sub-division one. In both, the new node id is both the statistic's id and its owning node.
    const QString insert =
        division ? QStringLiteral(
                       "insert into zl_FbStatResult(fsre_FbStatID, fsre_Code, fsre_Name, "
                       "fsre_SGDWResult, fsre_JLDWResult, fsre_ManagerInfoID) values (?, ?, ?, ?, ?, ?)")
                 : QStringLiteral(
                       "insert into zl_FbSubStatResult(fssr_SubStatID, fssr_Code, fssr_Name, "
                       "fssr_SGDWResult, fssr_JLDWResult, fssr_ManagerInfoID) values (?, ?, ?, ?, ?, ?)");
    if (!store.setDocument(result.nodeId, WorkbookCodec::encode(workbook.data()), today, false) ||
        !m_db.execute(insert, {result.nodeId, pick.code, pick.name, result.construction, result.supervision,
                               result.nodeId}) ||
        !transaction.commit()) {
        // The node id and name are cleared so the caller cannot mistake an uncommitted node for a
        // made one.
        result.error = m_db.lastError();
        result.nodeId.clear();
        result.nodeName.clear();
        return result;
    }
    result.done = true;
    return result;
}

} // namespace tessel
