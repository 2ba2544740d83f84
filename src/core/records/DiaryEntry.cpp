#include "core/records/DiaryEntry.h"

#include "core/records/DiaryFolder.h"
#include "core/workbook/Workbook.h"

#include <QFileInfo>

namespace tessel {

QString DiaryEntry::dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

bool DiaryEntry::open(Workbook &workbook, const DiaryFolder &folder, const QString &displayName,
                      const QString &templatePath, const QDate &today, QString *error)
{
    const bool isNew = displayName.isEmpty();
    const QString path = isNew ? templatePath : folder.entryPath(displayName);
    workbook.clear();
    if (!QFileInfo(path).isFile()) {
        if (!isNew && error)
            *error = QStringLiteral("文件不存在");
        return isNew;
    }
    workbook.resetHistory();
    if (!workbook.open(path, {}, error))
        return false;
    if (isNew) {
        fillDate(workbook, today);
        // The filled date is part of the new entry, not an edit to undo.
        workbook.resetHistory();
    }
    return true;
}

bool DiaryEntry::fillDate(Workbook &workbook, const QDate &date)
{
    const int sheet = workbook.currentSheet();
    const QString text = dateText(date);
    bool filled = false;
    if (workbook.find(QStringLiteral("日   期"))) {
        const CellRange found = workbook.selection(sheet);
        filled = workbook.setCellText(sheet, found.col2 + 1, found.row1, text) || filled;
    }
    // From the last cell the search for the second label starts at the top again.
    workbook.setCurrentCell(sheet, workbook.colCount(sheet) - 1, workbook.rowCount(sheet) - 1);
    if (workbook.find(QStringLiteral("天  气"))) {
        const CellRange found = workbook.selection(sheet);
        filled = workbook.setCellText(sheet, found.col1 - 2, found.row1, text) || filled;
    }
    return filled;
}

DiaryEntry::SaveResult DiaryEntry::save(Workbook &workbook, const DiaryFolder &folder,
                                        const QString &displayName, const QDateTime &now)
{
    SaveResult result;
    if (!folder.ensure()) {
        result.error = QStringLiteral("不能创建文件夹“%1”").arg(folder.path());
        return result;
    }
    // An entry deleted while it was open is written again rather than losing its edits.
    result.displayName = displayName.isEmpty() ? folder.freeNewEntryName(now) : displayName;
    result.path = folder.entryPath(result.displayName);
    QString error;
    if (!workbook.save(result.path, &error)) {
        result.error = QStringLiteral("保存施工日志失败：%1").arg(error);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace tessel
