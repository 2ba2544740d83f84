#pragma once

#include "core/workbook/CellPos.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tessel {

class Prompter;
class Workbook;
class WeatherFolder;

/**
 * The yearly weather table ("施工晴雨表"): a workbook made from the template "晴雨表.cll" in
 * which the cell of day d of month m (column d + 1, row m + 3 of the current sheet) shows the
 * picture of the day's weather kind and holds the kind as text in its hidden note ("" = no
 * weather yet, "-1" = a weather the twelve kinds cannot show). Pictures 0..11 of the workbook
 * are the kinds' pictures. Stateless; the table editor and "tessel-cli weather table" share it.
 */
class YearTable
{
public:
    static inline const QString TemplateFileName = QStringLiteral("晴雨表.cll");
    static inline const QString MissingTemplateMessage = QStringLiteral("施工晴雨表模板不存在。");

    enum class CreateStatus { Created, TemplateMissing, Declined, Failed };

    static CellPos dayCell(int month, int day) { return {day + 1, month + 3}; }

    // "新建": copies the template over folder/yearTableName(year), asking before it replaces an
    // existing table. The prompter also hears the error of a failure.
    static CreateStatus create(const QString &templatePath, const WeatherFolder &folder, int year,
                               Prompter &prompter, QString *path);

    // Opens a table for editing. A new table is prepared (the current year next to "年份：",
    // the twelve pictures and the legend) and saved; then today's weather is set from today's
    // daily weather file when the table is of today's year and the day has no weather yet.
    static bool open(Workbook &workbook, const QString &path, bool isNew, const QDate &today,
                     const WeatherFolder &folder, QString *error);

    static void prepareNew(Workbook &workbook, int currentYear, const WeatherFolder &folder);
    // Adds the twelve pictures (in kind order) to a workbook that has none; false when it has
    // none and the weather folder is missing.
    static bool ensurePictures(Workbook &workbook, const WeatherFolder &folder);
    // Today's kind from a daily weather file's lines (its third line); false when it has fewer
    // than three lines.
    static bool kindOfDailyLines(const QStringList &lines, int *kind);
    // Sets today's cell from the lines unless the cell has weather already; true when it wrote.
    static bool applyDay(Workbook &workbook, const QDate &date, const QStringList &lines);

    // A kind into a cell: its picture and its note (-1: no picture, note "-1"); one undo step.
    static void setKind(Workbook &workbook, int sheet, int col, int row, int kind);
    // "取消": no picture, empty note.
    static void clearKind(Workbook &workbook, int sheet, int col, int row);
    // "统计": "晴天：12天 阴天：3天 " for the kinds found in the notes of the row; "" for none.
    static QString statistics(const Workbook &workbook, int sheet, int row);
};

} // namespace tessel
