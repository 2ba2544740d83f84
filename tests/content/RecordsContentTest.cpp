// The bundled diary page and weather table as the records code fills them.
#include "BuiltContent.h"

#include "core/records/DiaryEntry.h"
#include "core/records/DiaryFolder.h"
#include "core/records/WeatherFolder.h"
#include "core/records/WeatherKind.h"
#include "core/records/YearTable.h"
#include "core/workbook/Workbook.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;

TEST(RecordsContent, NewDiaryEntryGetsTodaysDateInTheDateCell)
{
    Workbook workbook;
    QString error;
    const DiaryFolder folder(BuiltContent::programDir());
    ASSERT_TRUE(DiaryEntry::open(workbook, folder, {}, BuiltContent::path(u"特殊图片/施工日志.cll"_s),
                                 QDate(2025, 3, 14), &error))
        << qPrintable(error);
    // DiaryEntry::open writes the date with a zero-padded month and day, so 14 March 2025 becomes
    // 2025年03月14日. The label cells beside it keep their template text.
    EXPECT_EQ(workbook.cell(0, 2, 4).text, u"2025年03月14日"_s);
    EXPECT_EQ(workbook.cell(0, 1, 4).text, u"日   期"_s);
    EXPECT_EQ(workbook.cell(0, 4, 4).text, u"天  气"_s);
}

TEST(RecordsContent, NewWeatherTableGetsYearLegendPicturesAndToday)
{
    Workbook workbook;
    QString error;
    ASSERT_TRUE(workbook.open(BuiltContent::path(u"特殊图片/晴雨表.cll"_s), {}, &error)) << qPrintable(error);
    const WeatherFolder folder(BuiltContent::programDir());
    // The checks below expect prepareNew to load exactly WeatherKind::Count pictures, put 2025年 to
    // the right of 年份：, and set each legend cell's image index to its weather kind.
    YearTable::prepareNew(workbook, 2025, folder);
    EXPECT_EQ(workbook.imageCount(), WeatherKind::Count);
    for (int kind = 0; kind < WeatherKind::Count; ++kind)
        EXPECT_FALSE(workbook.image(kind).isNull()) << qPrintable(WeatherKind::name(kind));
    const Sheet &sheet = workbook.sheet(0);
    const auto year = BuiltContent::find(sheet, u"年份："_s);
    ASSERT_TRUE(year.has_value());
    const CellPos yearCell = BuiltContent::rightOf(sheet, *year);
    EXPECT_EQ(sheet.cell(yearCell.col, yearCell.row).text, u"2025年"_s);
    // Pairs of a legend label and its weather-kind index. The picture cell is the one to the right
    // of each label.
    const std::pair<QString, int> legend[] = {{u"晴天"_s, 0}, {u"阴天"_s, 1}, {u"小雨"_s, 5}, {u"大雨"_s, 7}};
    for (const auto &[label, kind] : legend) {
        const CellPos picture = BuiltContent::rightOf(sheet, *BuiltContent::find(sheet, label));
        EXPECT_EQ(sheet.cell(picture.col, picture.row).image.index, kind) << qPrintable(label);
    }
    // This is the last day of the year, with 大雪 as its daytime weather. Afterwards the statistics
    // for row 15 count exactly one 大雪 day.
    ASSERT_TRUE(YearTable::applyDay(workbook, QDate(2025, 12, 31), {u"北京"_s, u":"_s, u"天气   白天：大雪"_s}));
    EXPECT_EQ(workbook.cell(0, 32, 15).note, u"11"_s);
    EXPECT_EQ(YearTable::statistics(workbook, 0, 15), u"大雪：1天 "_s);
}
