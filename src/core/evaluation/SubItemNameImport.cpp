/*
 * Imports a sub-item name list from the first worksheet of an Excel workbook. run() checks that
 * the file exists and can be opened, reads it with ExcelImporter, turns the sheet into
 * CatalogEntry lines through linesOf() and passes them to CatalogEditor::replace with renumber set
 * false. Each failure is reported through the Prompter, and count stays 0.
 */
#include "core/evaluation/SubItemNameImport.h"

#include "core/evaluation/CatalogEditor.h"
#include "core/shell/FileLock.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/workbook/ExcelImporter.h"
#include "core/workbook/WorkbookData.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tessel {

QList<CatalogEntry> SubItemNameImport::linesOf(const Sheet &sheet)
{
    // The bounding rows and the leftmost column of the used cells are found; only that column is
    // read, from the top row to the bottom row.
    const QList<CellPos> used = sheet.usedCells();
    QList<CatalogEntry> lines;
    if (used.isEmpty())
        return lines;
    // The used range as a spreadsheet program sees it: from its top row and left column.
    int top = used.first().row;
    int bottom = top;
    int left = used.first().col;
    for (const CellPos &pos : used) {
        top = std::min(top, pos.row);
        bottom = std::max(bottom, pos.row);
        left = std::min(left, pos.col);
    }
    for (int row = top; row <= bottom; ++row) {
        const QString text = sheet.cell(left, row).text.trimmed();
        const qsizetype split = text.indexOf(QLatin1Char('_'));
        if (split < 0)
            continue;
        // The order is relative to the top used row, so a range starting at sheet row 3 gives that
        // row order 1. The split is at the first underscore, so "01_a_b" gives code "01" and name
        // "a_b".
        lines.append({QString(), row - top + 1, text.left(split), text.mid(split + 1)});
    }
    return lines;
}

QString SubItemNameImport::noLinesMessage()
{
    return QStringLiteral("文件中没有“编号_名称”格式的分项名称");
}

bool SubItemNameImport::run(DbConnection &db, const QString &path, Prompter &prompter, Progress &progress,
                            int *count)
{
    // count is reset first, so every failure and the empty-sheet case report 0 lines.
    if (count)
        *count = 0;
    if (!QFileInfo(path).isFile()) {
        prompter.error(QStringLiteral("此文件不存在！"));
        return false;
    }
    // Without share modes here, "in use" is a file this program holds or one it cannot read.
    QFile probe(path);
    // The probe only tests that the file can be opened for reading; it is closed again at once.
    if (FileLock::isHeld(path) || !probe.open(QIODevice::ReadOnly)) {
        prompter.error(QStringLiteral("文件被占用，请先关闭文件"));
        return false;
    }
    probe.close();

    WorkbookData workbook;
    QString error;
    if (!ExcelImporter::read(path, &workbook, &error)) {
        prompter.error(error);
        return false;
    }
    // An empty workbook or an empty first sheet returns true, with count 0 and nothing changed.
    if (workbook.sheets.isEmpty() || workbook.sheets.first().usedCells().isEmpty())
        return true;
    CatalogEditor::Lists lists;
    lists.subItems = linesOf(workbook.sheets.first());
    // A sheet with content but no "code_name" text is an error, so the existing list is not
    // replaced by an empty one.
    if (lists.subItems->isEmpty()) {
        prompter.error(noLinesMessage());
        return false;
    }
    lists.renumber = false;
    CatalogEditor editor(db);
    if (!editor.replace(lists, &progress, QStringLiteral("正在加载结构信息..."))) {
        prompter.error(editor.lastError());
        return false;
    }
    // count is set only after replace has succeeded.
    if (count)
        *count = int(lists.subItems->size());
    return true;
}

} // namespace tessel
