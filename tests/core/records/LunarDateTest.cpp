// The lunar dates shown under the weather calendar's days.
#include "core/records/LunarDate.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

TEST(LunarDateTest, KnownDaysIncludingLeapMonthsAndYearEnds)
{
    const struct
    {
        QDate date;
        QString month;
        QString day;
    } cases[] = {
        {{2025, 1, 29}, u"正月"_s, u"初一"_s}, // spring festival
        {{2025, 1, 28}, u"腊月"_s, u"廿九"_s}, // a short twelfth month: its eve is the 29th
        {{2024, 2, 10}, u"正月"_s, u"初一"_s},   {{2024, 9, 17}, u"八月"_s, u"十五"_s}, // mid-autumn
        {{2023, 3, 22}, u"闰二月"_s, u"初一"_s}, // the leap month after the second
        {{2025, 7, 25}, u"闰六月"_s, u"初一"_s}, {{2025, 7, 24}, u"六月"_s, u"三十"_s},
        {{2024, 12, 1}, u"冬月"_s, u"初一"_s},   {{2025, 2, 8}, u"正月"_s, u"十一"_s},
        {{2025, 2, 17}, u"正月"_s, u"二十"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const LunarDate lunar = LunarDate::of(c.date);
        ASSERT_TRUE(lunar.isValid());
        EXPECT_EQ(lunar.monthText(), c.month);
        EXPECT_EQ(lunar.dayText(), c.day);
        EXPECT_EQ(lunar.shortText(), lunar.day == 1 ? c.month : c.day);
    }
    EXPECT_FALSE(LunarDate::of(QDate()).isValid());
    EXPECT_EQ(LunarDate::of(QDate()).shortText(), QString());
}

} // namespace
