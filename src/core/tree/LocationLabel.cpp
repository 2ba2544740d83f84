/*
 * Finds location labels in a workbook and writes a name next to them. apply() scans each sheet's
 * used cells and keeps those whose cleaned text isLabel() accepts for the template type. For each
 * label it computes the cell right of the label's merged range, then writes the name and marker
 * colour there unless that cell is invalid or read-only.
 */
#include "core/tree/LocationLabel.h"

#include "core/store/TemplateTypes.h"
#include "core/workbook/MarkerFills.h"
#include "core/workbook/Workbook.h"

#include <algorithm>

namespace tessel {

QString LocationLabel::cleaned(const QString &text)
{
    QString label = text.trimmed();
    // So "验收部位：" and "部 位:" both clean to labels in the list.
    for (const QChar c : {QChar(u' '), QChar(u'\u3000'), QChar(u'\uff1a'), QChar(u':')})
        label.remove(c);
    return label;
}

bool LocationLabel::isLabel(const QString &label, int templateType)
{
    static const QStringList anyType = {QStringLiteral("验收部位"), QStringLiteral("检验批部位"),
                                        QStringLiteral("安装地点"), QStringLiteral("部位")};
    if (anyType.contains(label))
        return true;
    switch (templateType) {
    case TemplateTypes::Municipal:
        return label == QStringLiteral("验收部位（或桩号）") || label == QStringLiteral("验收批名称、部位");
    case TemplateTypes::Highway:
        return label == QStringLiteral("桩号、部位");
    case TemplateTypes::WaterConservancy:
        return label == QStringLiteral("工程部位");
    default:
        return false;
    }
}

int LocationLabel::apply(Workbook &workbook, const QString &name, int templateType)
{
    int written = 0;
    // The colour index is looked up once and reused for every written cell.
    const int colour = workbook.colorIndex(MarkerFills::ProjectInformation);
    for (int sheetIndex = 0; sheetIndex < workbook.sheetCount(); ++sheetIndex) {
        // Labels are found before anything is written, so a written name is never taken for a label.
        const Sheet &sheet = workbook.sheet(sheetIndex);
        QList<CellPos> labels;
        for (const CellPos pos : sheet.usedCells()) {
            const QString text = sheet.cell(pos.col, pos.row).text;
            if (!text.trimmed().isEmpty() && isLabel(cleaned(text), templateType))
                labels << pos;
        }
        // Writes then go column by column, top to bottom within a column.
        std::sort(labels.begin(), labels.end(),
                  [](CellPos a, CellPos b) { return a.col != b.col ? a.col < b.col : a.row < b.row; });
        QList<CellPos> targets;
        for (const CellPos pos : std::as_const(labels)) {
            const CellRange range = sheet.mergeRange(pos.col, pos.row);
            // A label merged over B3:C4 targets D3: one column past the range's right edge, on its
            // top row.
            targets << CellPos{range.col2 + 1, range.row1};
        }
        for (const CellPos target : std::as_const(targets)) {
            if (!workbook.sheet(sheetIndex).isValidCell(target.col, target.row) ||
                workbook.cell(sheetIndex, target.col, target.row).isReadOnly())
                continue;
            workbook.setCellText(sheetIndex, target.col, target.row, name);
            workbook.setBackColor(sheetIndex, CellRange(target.col, target.row), colour);
            ++written;
        }
    }
    workbook.setCurrentSheet(0);
    return written;
}

} // namespace tessel
