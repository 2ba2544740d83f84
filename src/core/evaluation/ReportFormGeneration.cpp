/*
 * Builds a report form node from the marked report-form template. It reads that template's
 * settings and workbook, writes the picked name into the title, header and data cells of the saved
 * sheet, then creates the new node under the focused template and stores the filled workbook on it
 * in one transaction. The static helpers build the node name, the data text and the picked name,
 * and parse kinds. Settings and storage failures come back in `Result.error`. A missing setting is
 * shown through the `Prompter` and returns an empty error.
 */
#include "core/evaluation/ReportFormGeneration.h"

#include "core/evaluation/ReportFormSettings.h"
#include "core/evaluation/StatisticsSettings.h"
#include "core/shell/Prompter.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/tree/TableMaker.h"
#include "core/workbook/CellName.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

namespace tessel {

const QString ReportFormGeneration::NotSet = QStringLiteral("评验表未设置，请先设置评验表");

// `SubItem` breaks out of the switch, so it and any value not listed get the sub-item suffix.
QString ReportFormGeneration::pickedName(const QString &catalogName, Kind kind)
{
    switch (kind) {
    case Kind::Division:
        return catalogName + QStringLiteral("分部");
    case Kind::SubDivision:
        return catalogName + QStringLiteral("子分部");
    case Kind::SubItem:
        break;
    }
    return catalogName + QStringLiteral("分项");
}

// `*kind` is written only on a match; an unknown text leaves it as it was.
bool ReportFormGeneration::kindFromText(const QString &text, Kind *kind)
{
    if (text == QStringLiteral("分部"))
        *kind = Kind::Division;
    else if (text == QStringLiteral("子分部"))
        *kind = Kind::SubDivision;
    else if (text == QStringLiteral("分项"))
        *kind = Kind::SubItem;
    else
        return false;
    return true;
}

// Only `templateType` 2 takes the quality suffix, and every other value, 0 included, takes the
// application suffix.
QString ReportFormGeneration::nodeName(const QString &picked, int templateType)
{
    return picked + (templateType == 2 ? QStringLiteral("工程质量报验表") : QStringLiteral("工程报验申请表"));
}

QString ReportFormGeneration::dataText(const QString &picked, int templateType)
{
    return picked + (templateType == 2 ? QStringLiteral("工程") : QStringLiteral("工程验收记录"));
}

ReportFormGeneration::Result ReportFormGeneration::run(DbConnection &db, const QString &picked,
                                                       const QString &focusedId, int templateType,
                                                       Prompter &prompter, const QDate &today)
{
    Result result;
    // A blank or whitespace-only pick returns done false with no error, so nothing is reported.
    if (picked.trimmed().isEmpty())
        return result;
    NodeStore store(db);
    const std::optional<NodeRow> focused = store.row(focusedId);
    // The focused node must be a visible template because the new form becomes its child.
    if (!focused || !focused->visible || focused->kind != NodeKind::Template) {
        result.error = QStringLiteral("报验表只能生成在模板节点下");
        return result;
    }
    // The marked template's own row: settings of other templates may lie before it.
    const std::optional<NodeRow> source = store.markedTemplate(NodeStore::ReportForm);
    ReportFormFields fields;
    int sheet = 0;
    const ReportFormSettings::Status status =
        source ? ReportFormSettings(db).read(source->id, fields, &sheet) : ReportFormSettings::Status::None;
    if (status == ReportFormSettings::Status::Failed) {
        result.error = db.lastError();
        return result;
    }
    if (status == ReportFormSettings::Status::None) {
        prompter.error(NotSet);
        return result;
    }

    WorkbookData data = WorkbookData::newWorkbook();
    // A template with no stored document, or an empty one, starts from a new blank workbook
    // instead of failing.
    const QByteArray bytes = store.document(source->id).value_or(QByteArray());
    QString error;
    if (!bytes.isEmpty() && !WorkbookCodec::decode(bytes, &data, &error)) {
        result.error = QStringLiteral("报验表模板的表格无法读取：") + error;
        return result;
    }
    Workbook workbook;
    workbook.load(std::move(data));
    // `put` writes nothing when the row text or the trimmed column letters give no positive
    // number, so an empty or zero field leaves its cell alone. Every cell goes to the sheet read
    // with the settings.
    auto put = [&](const QString &rowText, const QString &letters, const QString &text) {
        const int row = StatisticsFields::row(rowText);
        const int col = CellName::columnNumber(letters.trimmed());
        if (row > 0 && col > 0)
            workbook.setCellText(sheet, col, row, text);
    };
    put(fields.titleRow, fields.titleCol, picked);
    put(fields.headerRow, fields.headerCol, picked);
    put(fields.dataRow, fields.dataCol, dataText(picked, templateType));

    // The transaction covers only the node creation and the document write; the workbook was
    // already filled in memory.
    DbTransaction transaction(db);
    const TreeEditResult made =
        TableMaker::makeTable(db, source->id, focused->id, nodeName(picked, templateType), today);
    // A made result with no nodes counts as a failure. The maker's own message is preferred over
    // the connection's error.
    if (!made.ok() || made.nodes.isEmpty()) {
        result.error = made.error.isEmpty() ? db.lastError() : made.error;
        return result;
    }
    result.nodeId = made.nodes.first().id;
    result.nodeName = made.nodes.first().name;
    // On failure the node id and name are cleared, so a result with done false never names a node.
    if (!store.setDocument(result.nodeId, WorkbookCodec::encode(workbook.data()), today, false) ||
        !transaction.commit()) {
        result.error = db.lastError();
        result.nodeId.clear();
        result.nodeName.clear();
        return result;
    }
    result.done = true;
    return result;
}

} // namespace tessel
