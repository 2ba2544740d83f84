/*
 * Converts a Gregorian QDate to a Chinese lunar month and day through ICU's C calendar API, then
 * formats them as Chinese day and month names. Each call to of() opens a new calendar held by a
 * unique_ptr whose deleter calls ucal_close, so every return path closes it. Any ICU failure or
 * out-of-range field gives a default LunarDate, which the text methods turn into empty strings.
 */
#include "core/records/LunarDate.h"

#include <QStringList>

#include <unicode/ucal.h>

#include <memory>

namespace tessel {

namespace {
struct CalendarCloser
{
    void operator()(UCalendar *calendar) const { ucal_close(calendar); }
};
} // namespace

LunarDate LunarDate::of(const QDate &date)
{
    if (!date.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // In UTC the instant below falls on the given Gregorian day; ICU reckons the lunar months in
    // China's time itself.
    static const UChar utc[] = {u'U', u'T', u'C', 0};
    std::unique_ptr<UCalendar, CalendarCloser> calendar(
        ucal_open(utc, -1, "zh_CN@calendar=chinese", UCAL_DEFAULT, &status));
    if (U_FAILURE(status) || !calendar)
        return {};
    constexpr qint64 unixEpochJulianDay = 2440588;
    constexpr double msPerDay = 86400000.0;
    // Subtracting the Unix epoch's Julian day gives days since 1970-01-01, and half a day is added
    // to reach noon. For example, 1970-01-02 is Julian day 2440589, which gives 1 × 86400000 +
    // 43200000 = 129600000 ms.
    const double noon = double(date.toJulianDay() - unixEpochJulianDay) * msPerDay + msPerDay / 2;
    ucal_setMillis(calendar.get(), noon, &status);
    LunarDate lunar;
    // ICU counts months from 0, hence the +1. The leap flag is a separate field, so a leap month
    // keeps its ordinary number.
    lunar.month = ucal_get(calendar.get(), UCAL_MONTH, &status) + 1;
    lunar.day = ucal_get(calendar.get(), UCAL_DATE, &status);
    lunar.leapMonth = ucal_get(calendar.get(), UCAL_IS_LEAP_MONTH, &status) != 0;
    // status carries over across the setMillis call and the three get calls, so a failure in any
    // of them ends here.
    if (U_FAILURE(status) || lunar.month < 1 || lunar.month > 12 || lunar.day < 1 || lunar.day > 30)
        return {};
    return lunar;
}

QString LunarDate::dayText() const
{
    static const QStringList digits = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                       QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                       QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九"),
                                       QStringLiteral("十")};
    if (!isValid())
        return {};
    // For example, 3 gives "初三" and 10 gives "初十". 15 takes the next branch and gives "十五", and 23
    // gives "廿三".
    if (day <= 10)
        return QStringLiteral("初") + digits.at(day - 1);
    if (day < 20)
        return QStringLiteral("十") + digits.at(day - 11);
    if (day == 20)
        return QStringLiteral("二十");
    if (day < 30)
        return QStringLiteral("廿") + digits.at(day - 21);
    return QStringLiteral("三十");
}

QString LunarDate::monthText() const
{
    static const QStringList names = {QStringLiteral("正月"), QStringLiteral("二月"), QStringLiteral("三月"),
                                      QStringLiteral("四月"), QStringLiteral("五月"), QStringLiteral("六月"),
                                      QStringLiteral("七月"), QStringLiteral("八月"), QStringLiteral("九月"),
                                      QStringLiteral("十月"), QStringLiteral("冬月"), QStringLiteral("腊月")};
    if (!isValid())
        return {};
    // For example, a leap fourth month gives "闰四月", and month 11 gives "冬月".
    return (leapMonth ? QStringLiteral("闰") : QString()) + names.at(month - 1);
}

QString LunarDate::shortText() const
{
    // On day 1 the month name replaces "初一", so the first day of the twelfth month shows "腊月".
    return day == 1 ? monthText() : dayText();
}

} // namespace tessel
