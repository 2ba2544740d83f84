/*
 * Creates, opens and edits the yearly weather workbook through Workbook calls. create copies the
 * template into the weather folder. open loads a table, prepares and saves a new one, adds missing
 * pictures and fills today's cell from the daily file. setKind, clearKind and statistics then work
 * on day cells, whose note holds the kind number that statistics counts.
 */
#include "core/records/YearTable.h"

#include "core/records/WeatherFolder.h"
#include "core/records/WeatherKind.h"
#include "core/shell/Prompter.h"
#include "core/shell/SafeFile.h"
#include "core/workbook/Workbook.h"

#include <QFile>
#include <QFileInfo>

namespace tessel {

namespace {
CellImage kindImage(int kind)
{
    // The picture index is the kind itself, because ensurePictures adds the twelve pictures in
    // kind order.
    return CellImage{kind, CellImage::Fit, CellImage::Center, CellImage::Center};
}

// Finds a label on the current sheet and gives the range it occupies.
bool findLabel(Workbook &workbook, const QString &label, CellRange *range)
{
    // The range is read from the current sheet's selection right after find, so it is the found
    // label's range.
    if (!workbook.find(label))
        return false;
    *range = workbook.selection(workbook.currentSheet());
    return true;
}
} // namespace

YearTable::CreateStatus YearTable::create(const QString &templatePath, const WeatherFolder &folder, int year,
                                          Prompter &prompter, QString *path)
{
    if (!QFileInfo(templatePath).isFile()) {
        prompter.error(MissingTemplateMessage);
        return CreateStatus::TemplateMissing;
    }
    const QString name = WeatherFolder::yearTableName(year);
    const QString target = folder.yearTablePath(name);
    // The user is asked only when the target file already exists; any answer but Yes returns
    // Declined with nothing written.
    if (QFileInfo::exists(target) &&
        prompter.ask(QStringLiteral("“") + name + QStringLiteral("” 已经存在，需要覆盖吗？"),
                     Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return CreateStatus::Declined;
    QString error;
    // The folder is made before the copy, since the target path lies inside it.
    if (!folder.ensure() || !SafeFile::copy(templatePath, target, &error)) {
        prompter.error(QStringLiteral("不能创建“%1”：%2").arg(name, error));
        return CreateStatus::Failed;
    }
    if (path)
        *path = target;
    return CreateStatus::Created;
}

bool YearTable::open(Workbook &workbook, const QString &path, bool isNew, const QDate &today,
                     const WeatherFolder &folder, QString *error)
{
    workbook.resetHistory();
    if (!workbook.open(path, {}, error))
        return false;
    if (isNew) {
        // A new table is saved straight after preparation, so the file already holds the year,
        // pictures and legend before today's weather is applied.
        prepareNew(workbook, today.year(), folder);
        if (!workbook.save(path, error))
            return false;
    }
    // A table made while the pictures were missing gets them now, so kinds show.
    ensurePictures(workbook, folder);
    // A table of another year must not get today's weather in the cell of today's date.
    const int year = WeatherFolder::yearOfTableName(path);
    // A year of 0 (a name that does not start with a year) is treated as the current year. The
    // daily file is looked for in the table's own directory, under the file name today's daily
    // file has in the weather folder.
    if (year == 0 || year == today.year())
        applyDay(workbook, today,
                 WeatherFolder::readDailyFile(
                     QFileInfo(path).dir().filePath(QFileInfo(folder.dailyFilePath(today)).fileName())));
    return true;
}

void YearTable::prepareNew(Workbook &workbook, int currentYear, const WeatherFolder &folder)
{
    const int sheet = workbook.currentSheet();
    CellRange range;
    if (findLabel(workbook, QStringLiteral("年份："), &range))
        workbook.setCellText(sheet, range.col2 + 1, range.row1, QStringLiteral("%1年").arg(currentYear));
    // Without pictures the legend could show nothing, so preparation stops after the year.
    if (!ensurePictures(workbook, folder))
        return;
    // Each legend label in the template gets its kind's picture in the next cell: kinds 0, 1, 5
    // and 7.
    const std::pair<QString, int> legend[] = {{QStringLiteral("晴天"), 0},
                                              {QStringLiteral("阴天"), 1},
                                              {QStringLiteral("小雨"), 5},
                                              {QStringLiteral("大雨"), 7}};
    for (const auto &[label, kind] : legend)
        if (findLabel(workbook, label, &range))
            workbook.setCellImage(sheet, range.col2 + 1, range.row1, kindImage(kind));
}

bool YearTable::ensurePictures(Workbook &workbook, const WeatherFolder &folder)
{
    // A workbook with any picture at all is left as it is, so pictures are only added to one that
    // has none.
    if (workbook.imageCount() > 0)
        return true;
    if (!folder.exists())
        return false;
    // Appending in kind order makes picture k show kind k, which kindImage relies on.
    for (int kind = 0; kind < WeatherKind::Count; ++kind)
        workbook.addImageFile(folder.imagePath(kind));
    return true;
}

bool YearTable::kindOfDailyLines(const QStringList &lines, int *kind)
{
    // The weather text is line index 2. With two lines or fewer *kind stays untouched; text that
    // matches no rule still returns true with None.
    if (lines.size() <= 2)
        return false;
    *kind = WeatherKind::fromText(lines.at(2));
    return true;
}

bool YearTable::applyDay(Workbook &workbook, const QDate &date, const QStringList &lines)
{
    int kind = WeatherKind::None;
    if (!date.isValid() || !kindOfDailyLines(lines, &kind))
        return false;
    const int sheet = workbook.currentSheet();
    // For example, 14 March gives column 15, row 6.
    const CellPos cell = dayCell(date.month(), date.day());
    // Any note, even "-1", means the day already has weather, so a choice made by hand is never
    // overwritten from the daily file.
    if (!workbook.cell(sheet, cell.col, cell.row).note.isEmpty())
        return false;
    setKind(workbook, sheet, cell.col, cell.row, kind);
    return true;
}

void YearTable::setKind(Workbook &workbook, int sheet, int col, int row, int kind)
{
    // The picture and the note change inside one macro, so a single undo restores both.
    workbook.undoStack()->beginMacro(QStringLiteral("天气"));
    // None clears the picture but still writes the note "-1", which marks the day as having
    // weather.
    if (kind >= 0)
        workbook.setCellImage(sheet, col, row, kindImage(kind));
    else
        workbook.clearCellImage(sheet, col, row);
    workbook.setCellNote(sheet, col, row, QString::number(kind));
    workbook.undoStack()->endMacro();
}

void YearTable::clearKind(Workbook &workbook, int sheet, int col, int row)
{
    workbook.undoStack()->beginMacro(QStringLiteral("取消"));
    workbook.clearCellImage(sheet, col, row);
    workbook.setCellNote(sheet, col, row, QString());
    workbook.undoStack()->endMacro();
}

QString YearTable::statistics(const Workbook &workbook, int sheet, int row)
{
    int counts[WeatherKind::Count] = {};
    // Columns from 1 on are scanned. Notes that are empty, not a number, or outside 0..11 (such as
    // "-1") are not counted.
    for (int col = 1; col < workbook.colCount(sheet); ++col) {
        bool ok = false;
        const int kind = workbook.cell(sheet, col, row).note.toInt(&ok);
        if (ok && kind >= 0 && kind < WeatherKind::Count)
            ++counts[kind];
    }
    QString text;
    // Entries come in kind order, each followed by a blank: notes 0, 0, 5 give "晴天：2天 小雨：1天 ".
    for (int kind = 0; kind < WeatherKind::Count; ++kind)
        if (counts[kind] > 0)
            text += WeatherKind::name(kind) + QStringLiteral("：") + QString::number(counts[kind]) +
                    QStringLiteral("天 ");
    return text;
}

} // namespace tessel
