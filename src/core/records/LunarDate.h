#pragma once

#include <QDate>
#include <QString>

namespace tessel {

/**
 * The Chinese lunar date of a day, for the weather window's calendar: site staff plan pours and
 * holidays by it. The conversion is ICU's Chinese calendar (astronomical, no tables of our own).
 * An invalid result (a date ICU cannot convert) has day 0 and gives empty texts. A plain value.
 */
struct LunarDate
{
    int month = 0; // 1..12
    int day = 0;   // 1..30
    bool leapMonth = false;

    static LunarDate of(const QDate &date);

    bool isValid() const { return day > 0; }
    // "初一" .. "三十".
    QString dayText() const;
    // "正月" .. "冬月", "腊月", with "闰" before a leap month.
    QString monthText() const;
    // What a calendar shows under the date: the month on its first day, else the day.
    QString shortText() const;
};

} // namespace tessel
