/*
 * Generates a sub-item acceptance record for one lot template. lots() collects the name, verdicts
 * and amount of each visible, unmarked table child that has a stored result. fill() writes them
 * page by page into a copy of the marked record template, and evaluate() ties the steps together.
 * evaluate() reads and validates the SubItemLayout, decodes the record template and fills it.
 * Then, in one DbTransaction, it deletes the template's earlier records, inserts the new node,
 * copies the template's attached rows and writes the node's result. Every failure returns a status
 * and message; only full success fills in the record, ids and counts.
 */
#include "core/evaluation/SubItemEvaluation.h"

#include "core/evaluation/DivisionCatalog.h"
#include "core/evaluation/LotEvaluator.h"
#include "core/evaluation/PdResultStore.h"
#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeRows.h"
#include "core/store/NodeStore.h"
#include "core/store/PositionCode.h"
#include "core/workbook/CellName.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

namespace tessel {

using namespace Qt::StringLiterals;

const QString SubItemEvaluation::RecordSuffix = u"分项工程验收记录"_s;
const QString SubItemEvaluation::NoRecordTemplate =
    u"没有设置分项工程验收记录模板，请先在分项评定设置中确定记录模板"_s;
const QString SubItemEvaluation::NoLots = u"该模板下没有已评定的检验批"_s;
const QString SubItemEvaluation::PageAppendFailed = u"追加表页失败"_s;

namespace {

// Written into a party's quality cell under method 0 when all of that party's lots pass.
const QString Complete = u"完整"_s;

// The record template's rows a generated record takes over. The settings row stays the project's
// one row: a copy on every record would outlive "删除" of the settings and pose as the first row.
// The result row is written whole afterwards.
QList<NodeRows::OwnedTable> copiedWithRecord()
{
    // Starts from NodeRows::copiedTables() and drops zl_PdInfoSet and zl_PdResult; evaluate writes
    // the new node's result itself through PdResultStore.
    QList<NodeRows::OwnedTable> tables;
    for (const NodeRows::OwnedTable &owned : NodeRows::copiedTables())
        if (owned.table != u"zl_PdInfoSet"_s && owned.table != u"zl_PdResult"_s)
            tables << owned;
    return tables;
}

} // namespace

SubItemEvaluation::SubItemEvaluation(DbConnection &db, int method) : m_db(db), m_method(method) {}

// A verdict fails only when it is non-blank and contains 不. Blank verdicts and an empty list count
// as passing, so {"合格", ""} passes while {"不合格"} does not.
bool SubItemEvaluation::allPass(const QStringList &verdicts)
{
    for (const QString &verdict : verdicts)
        if (!verdict.trimmed().isEmpty() && verdict.contains(u'不'))
            return false;
    return true;
}

// The Meets/DoesNotMeet wording applies only to the construction party under a method other than
// 0; the supervision party, and every party under method 0, get Pass/Fail.
QString SubItemEvaluation::conclusion(bool passes, bool construction, int method)
{
    if (construction && method != 0)
        return passes ? LotEvaluator::Meets : LotEvaluator::DoesNotMeet;
    return passes ? LotEvaluator::Pass : LotEvaluator::Fail;
}

QList<SubItemEvaluation::Lot> SubItemEvaluation::lots(const DbConnection &db, const QString &templateId)
{
    QList<Lot> found;
    // Only table nodes with flag 0 are kept, which excludes marked nodes such as generated
    // records. A table whose PdResult cannot be read is skipped rather than failing the list.
    for (const NodeRow &row : NodeStore(db).visibleChildren(templateId)) {
        if (row.kind != NodeKind::Table || row.flag != 0)
            continue;
        PdResult result;
        if (PdResultStore::read(db, row.id, result))
            found << Lot{result.name, result.construction, result.supervision, result.amount};
    }
    return found;
}

SubItemEvaluation::Filled SubItemEvaluation::fill(Workbook &record, const WorkbookData &pristine,
                                                  const SubItemLayout &layout, int method,
                                                  const QString &subItemName, const QList<Lot> &lots)
{
    Filled filled;
    // Clamped to at least 1, so a layout with no list rows cannot cause a division by zero.
    const int perPage = std::max(1, layout.rowsPerPage());
    const int count = int(lots.size());
    // Ceiling division with a minimum of one page: 25 lots at 10 rows per page give (25 + 9) / 10
    // = 3 pages, and 0 lots still give 1 page.
    filled.pages = std::max(1, (count + perPage - 1) / perPage);

    // A position of 0 is a field left empty: not used. One that is set must lie on the sheet.
    const auto put = [&](int sheet, int col, int row, const QString &text) {
        if (col <= 0 || row <= 0)
            return;
        if (col >= record.colCount(sheet) || row >= record.rowCount(sheet)) {
            const QString name = CellName::name(col, row);
            // Falls back to "(col, row)" when CellName returns no name for the position.
            const QString where = name.isEmpty() ? u"(%1, %2)"_s.arg(col).arg(row) : name;
            if (!filled.outside.contains(where))
                filled.outside << where;
            return;
        }
        record.setCellText(sheet, col, row, text);
    };

    QList<int> sheets;
    // Index of the next lot to place; it carries over across pages, so page 2 continues where page
    // 1 stopped.
    int next = 0;
    for (int page = 1; page <= filled.pages; ++page) {
        int sheet = 0;
        if (page >= 2) {
            QString error;
            // Pages after the first are appended from the unmodified pristine data. A result below
            // 1 counts as failure, and the partly filled record is returned with only the error
            // set.
            if (record.appendSheetFrom(pristine, &error) < 1) {
                filled.error = PageAppendFailed + (error.isEmpty() ? QString() : u"："_s + error);
                return filled;
            }
            // The appended sheet is the last one, whatever else the template holds.
            sheet = record.sheetCount() - 1;
            record.setSheetLabel(sheet, u"第%1页"_s.arg(page));
        }
        sheets << sheet;
        // The sub-item name and the total lot count are written on every page.
        put(sheet, layout.subItemNameCol, layout.subItemNameRow, subItemName);
        put(sheet, layout.lotCountCol, layout.lotCountRow, QString::number(count));
        for (int row = layout.startRow; row <= layout.endRow; ++row) {
            if (next < count) {
                const Lot &lot = lots.at(next++);
                // next has already been incremented, so the number is 1-based and keeps counting
                // across pages: with 10 rows per page, the first row of page 2 shows 11.
                const QString number = QString::number(next);
                put(sheet, layout.nameCol, row, lot.name);
                put(sheet, layout.constructionCol, row, lot.construction);
                put(sheet, layout.supervisionCol, row, lot.supervision);
                // With a lot-name column set, the sequence number goes just left of it and the
                // sub-item name and amount are written too; otherwise the number goes just left of
                // the name column.
                if (layout.lotNameCol != 0) {
                    put(sheet, layout.lotNameCol, row, subItemName);
                    put(sheet, layout.amountCol, row, lot.amount);
                    put(sheet, layout.lotNameCol - 1, row, number);
                } else {
                    put(sheet, layout.nameCol - 1, row, number);
                }
            } else {
                for (const int col :
                     {layout.nameCol - 1, layout.nameCol, layout.constructionCol, layout.supervisionCol})
                    put(sheet, col, row, QString());
            }
        }
    }

    // The pass flags are computed over all lots, not per page, and the same conclusion cells go
    // onto every page.
    QStringList construction;
    QStringList supervision;
    for (const Lot &lot : lots) {
        construction << lot.construction;
        supervision << lot.supervision;
    }
    filled.constructionPasses = allPass(construction);
    filled.supervisionPasses = allPass(supervision);
    for (const int sheet : std::as_const(sheets)) {
        // Under method 0, each party whose lots all pass gets 完整 in its quality cell and Pass in
        // its check cell; a failing party's cells keep the template's text.
        if (method == 0) {
            if (filled.constructionPasses) {
                put(sheet, layout.constructionQualityCol, layout.qualityRow, Complete);
                put(sheet, layout.constructionCheckCol, layout.checkResultRow, LotEvaluator::Pass);
            }
            if (filled.supervisionPasses) {
                put(sheet, layout.supervisionQualityCol, layout.qualityRow, Complete);
                put(sheet, layout.supervisionCheckCol, layout.checkResultRow, LotEvaluator::Pass);
            }
        } else {
            // Sampling inspection: one column, a row per party.
            if (filled.constructionPasses)
                put(sheet, layout.checkResultRow, layout.constructionCheckCol, LotEvaluator::Meets);
            if (filled.supervisionPasses)
                put(sheet, layout.checkResultRow, layout.supervisionCheckCol, LotEvaluator::Pass);
        }
    }
    // The conclusions are always set, failing wording included, even though the sheets receive
    // text only for passing parties.
    filled.construction = conclusion(filled.constructionPasses, true, method);
    filled.supervision = conclusion(filled.supervisionPasses, false, method);
    return filled;
}

SubItemEvaluation::Result SubItemEvaluation::evaluate(const QString &templateId)
{
    Result result;
    // Sets the status and message and returns a copy of result, for the early exits.
    const auto stop = [&result](Status status, const QString &message) {
        result.status = status;
        result.message = message;
        return result;
    };

    SubItemLayout layout;
    switch (SubItemSettings(m_db).read(layout)) {
    case SubItemSettings::Read::Missing:
        return stop(Status::NoSettings, SubItemSettings::NotSet);
    case SubItemSettings::Read::Failed:
        return stop(Status::Failed, u"分项评定设置无法读取："_s + m_db.lastError());
    case SubItemSettings::Read::Found:
        break;
    }
    // Validation covers only the start and end rows; positions beyond the sheet are found later,
    // by fill.
    if (const QString problem = SubItemSettings::validate(layout); !problem.isEmpty())
        return stop(Status::BadSettings, problem);

    NodeStore nodes(m_db);
    const std::optional<NodeRow> lotTemplate = nodes.row(templateId);
    if (!lotTemplate)
        return stop(Status::Failed, u"找不到要评定的节点"_s);
    const QString code = lotTemplate->code.trimmed();
    // The sub-item name is looked up from the trimmed code of the lot template and also forms the
    // record's node name.
    const QString subItemName = DivisionCatalog(m_db).subItemName(code);

    // The record template is the node marked SubItemRecord; without one, nothing is generated.
    const std::optional<NodeRow> recordTemplate = nodes.markedTemplate(NodeStore::SubItemRecord);
    if (!recordTemplate)
        return stop(Status::NoRecordTemplate, NoRecordTemplate);
    WorkbookData pristine;
    QString decodeError;
    const std::optional<QByteArray> document = nodes.document(recordTemplate->id);
    if (!document || !WorkbookCodec::decode(*document, &pristine, &decodeError))
        return stop(Status::Failed,
                    u"分项工程验收记录模板无法读取："_s + recordTemplate->name +
                        (decodeError.isEmpty() ? QString() : u"（"_s + decodeError + u"）"_s));

    const QList<Lot> found = lots(m_db, lotTemplate->id);
    // With no evaluated lots, no record is made and the existing records are kept.
    if (found.isEmpty())
        return stop(Status::NoLots, NoLots);

    Workbook record;
    // record starts as a loaded copy of pristine, while pristine stays unchanged as the source for
    // further pages.
    record.load(pristine);
    const Filled filled = fill(record, pristine, layout, m_method, subItemName, found);
    if (!filled.error.isEmpty())
        return stop(Status::Failed, filled.error);
    // An out-of-range position aborts before the database is touched, with every offending
    // position listed in the message.
    if (!filled.outside.isEmpty())
        return stop(Status::BadSettings,
                    u"分项评定设置中的位置超出了记录模板的表格范围："_s + filled.outside.join(u"、"_s));

    NodeRow node;
    node.id = ShellUtils::newId();
    node.parentId = lotTemplate->id;
    // Child position 0 under the template's position code, so the record sorts before its
    // siblings.
    node.idxCode = PositionCode::child(lotTemplate->idxCode, 0); // sorts first among the children
    node.code = lotTemplate->code;
    node.name = subItemName + RecordSuffix;
    node.kind = NodeKind::Table;
    node.flag = NodeStore::SubItemRecord;
    node.visible = true;
    node.level = PositionCode::level(node.idxCode);

    const auto failed = [&](const QString &what) {
        return stop(Status::Failed, u"分项评定未能保存（"_s + what + u"）："_s + m_db.lastError());
    };
    // Removing old records, inserting the node, copying the rows and writing the result all run
    // inside this transaction, and only commit() makes them stand.
    DbTransaction transaction(m_db);
    if (!transaction.isActive())
        return failed(u"事务"_s);
    QList<NodeRow> children;
    if (!nodes.children(lotTemplate->id, true, children))
        return failed(u"读取原有记录"_s);
    QStringList removed;
    // Every table child flagged SubItemRecord is an earlier record; it is removed from the tree
    // and its attached rows are removed too.
    for (const NodeRow &child : std::as_const(children)) {
        if (child.kind != NodeKind::Table || child.flag != NodeStore::SubItemRecord)
            continue;
        if (!nodes.remove(child.id) || !NodeRows::remove(m_db, child.id))
            return failed(u"删除原有记录"_s);
        removed << child.id;
    }
    // The filled workbook is encoded and stored with the new node; m_today() supplies the date and
    // can be replaced through setToday.
    if (!nodes.insert(node, -1, WorkbookCodec::encode(record.data()), NodeStore::Switches{true, true, false},
                      m_today()))
        return failed(u"插入记录"_s);
    QString copyError;
    // This step reports copyError instead of m_db.lastError().
    if (!NodeRows::copy(m_db, copiedWithRecord(), recordTemplate->id, node.id, &copyError))
        return stop(Status::Failed, u"分项评定未能保存（复制模板设置）："_s + copyError);
    // The record's own result row holds the trimmed code, the sub-item name, an empty third field
    // and both conclusions.
    if (!PdResultStore::write(
            m_db, node.id, PdResult{code, subItemName, QString(), filled.construction, filled.supervision}))
        return failed(u"评定结果"_s);
    if (!transaction.commit())
        return failed(u"提交"_s);

    result.status = Status::Generated;
    result.record = node;
    // Ids of the deleted earlier records, available to the caller once the commit has succeeded.
    result.removedIds = removed;
    result.construction = filled.construction;
    result.supervision = filled.supervision;
    result.pages = filled.pages;
    result.lots = int(found.size());
    return result;
}

} // namespace tessel
