#pragma once

#include "core/workbook/Sheet.h"
#include "core/workbook/WorkbookCodec.h"
#include "core/workbook/WorkbookData.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

namespace tessel::test {

inline void putText(Sheet &sheet, int col, int row, const QString &text)
{
    Cell cell;
    cell.text = text;
    sheet.setCell(col, row, cell);
}

// A diary form laid out like the bundled one: "日   期" in A4, the date cell B4, "天  气" in D4.
inline WorkbookData diaryForm()
{
    WorkbookData data = WorkbookData::newWorkbook();
    Sheet &sheet = data.sheets[0];
    sheet.setColCount(10);
    sheet.setRowCount(13);
    putText(sheet, 1, 1, QStringLiteral("施 工 日 志"));
    putText(sheet, 1, 4, QStringLiteral("日   期"));
    putText(sheet, 3, 4, QStringLiteral("星期"));
    putText(sheet, 4, 4, QStringLiteral("天  气"));
    putText(sheet, 1, 6, QStringLiteral("施工部位"));
    return data;
}

// A yearly weather form: "年份：" merged over W2:Y2, the legend labels in row 17, 33 columns.
inline WorkbookData yearForm()
{
    WorkbookData data = WorkbookData::newWorkbook();
    Sheet &sheet = data.sheets[0];
    sheet.setColCount(34);
    sheet.setRowCount(19);
    putText(sheet, 23, 2, QStringLiteral("年份："));
    sheet.merge(CellRange(23, 2, 25, 2));
    putText(sheet, 4, 17, QStringLiteral("晴天"));
    sheet.merge(CellRange(4, 17, 5, 17));
    putText(sheet, 7, 17, QStringLiteral("阴天"));
    putText(sheet, 10, 17, QStringLiteral("小雨"));
    putText(sheet, 13, 17, QStringLiteral("大雨"));
    return data;
}

// Twelve distinct small pictures in programDir/晴雨表/WeatherImage, named after the kinds.
inline void writeWeatherPictures(const QString &programDir, const QStringList &names)
{
    const QDir dir(QDir(programDir).filePath(QStringLiteral("晴雨表/WeatherImage")));
    QDir().mkpath(dir.path());
    for (int i = 0; i < names.size(); ++i) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 30, 200, 200));
        image.save(dir.filePath(names.at(i) + QStringLiteral(".bmp")));
    }
}

} // namespace tessel::test
