/*
 * Exercises ExcelNumberFormat on serial dates in the 1900 and 1904 date systems, on telling date
 * formats from numeric ones, and on Chinese numeral and general formats. Each table row feeds one
 * call and compares the text it returns, with SCOPED_TRACE naming the format code of a failing
 * row.
 */
#include "core/workbook/ExcelNumberFormat.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

// The corpus (easyexcel-dataformat.xlsx) covers the common Chinese formats; these are the edges.
TEST(ExcelNumberFormat, datesAtTheEdgesOfTheDateSystems)
{
    struct Case
    {
        double serial;
        bool date1904;
        QString code;
        QString expected;
    };
    // Serial 61 lands on 1 March because the 1900 system counts a 29 February at 60, while 0 in
    // the 1904 system is its first day. 45000.5 is noon, so it shows as 12:00 下午, and 1.75 days
    // under [h] is 42 elapsed hours.
    const Case cases[] = {
        {1, false, u"yyyy-mm-dd"_s, u"1900-01-01"_s},
        {59, false, u"yyyy-mm-dd"_s, u"1900-02-28"_s}, // before the phantom 29 February
        {61, false, u"yyyy-mm-dd"_s, u"1900-03-01"_s},
        {0, true, u"yyyy-mm-dd"_s, u"1904-01-01"_s},
        {45000.5, false, u"yyyy/m/d h:mm AM/PM"_s, u"2023/3/15 12:00 下午"_s},
        {1.75, false, u"[h]:mm"_s, u"42:00"_s},             // elapsed hours
        {0.999999999, false, u"hh:mm:ss"_s, u"00:00:00"_s}, // rounds into the next day
        {44927, false, u"dddd, mmmm d"_s, u"星期日, 一月 1"_s},
        {44927, false, u"[$-F800]dddd, mmmm dd, yyyy"_s, u"2023年1月1日"_s}, // the system's long date
        {44927, false, u"yyyy\"年\"m\"月\";@"_s, u"2023年1月"_s},            // later sections ignored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Every row passes id 164 with its own code; the checks below pass id 14 with no code,
        // where a serial below zero or as large as 3e6 gives an empty text.
        EXPECT_EQ(ExcelNumberFormat::dateText(c.serial, 164, c.code, c.date1904).toStdString(),
                  c.expected.toStdString());
    }
    EXPECT_TRUE(ExcelNumberFormat::dateText(-1, 14, QString()).isEmpty());
    EXPECT_TRUE(ExcelNumberFormat::dateText(3e6, 14, QString()).isEmpty());
}

TEST(ExcelNumberFormat, tellsDatesFromNumbers)
{
    struct Case
    {
        int id;
        QString code;
        bool isDate;
    };
    // Quoted text such as "m²" and bracket tags such as [Red] do not count as date letters, while
    // unquoted y, m, h or s do; id 14 is a date with no code at all.
    const Case cases[] = {
        {14, QString(), true},
        {0, u"General"_s, false},
        {164, u"0.00%"_s, false},
        {164, u"#,##0 \"m²\""_s, false}, // a quoted m is text
        {164, u"[Red]0.00;[Blue]-0.00"_s, false},
        {164, u"0.00E+00"_s, false},
        {164, u"[$-804]yyyy\"年\"m\"月\""_s, true},
        {164, u"h\"时\"mm\"分\""_s, true},
        {164, u"mm:ss.0"_s, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExcelNumberFormat::isDateTime(c.id, c.code), c.isDate) << c.code.toStdString();
}

// Chinese numerals ([DBNum1] ordinary, [DBNum2] capital), as forms show dates and sums.
TEST(ExcelNumberFormat, chineseNumeralFormats)
{
    struct Case
    {
        double value;
        QString code;
        QString expected;
    };
    // Under [DBNum1], 105 reads 一百〇五, with 〇 marking the skipped tens digit, and 110 reads 一百一十;
    // 15 and 150000 drop the leading 一 before 十. [DBNum2] writes every digit in capital form, 10
    // as 壹拾, and keeps the decimal point and padding zeros, so 1234.5 under 0.00 ends in 肆.伍零. A
    // negative value keeps its minus sign in front.
    const Case cases[] = {
        {45423, u"[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\""_s, u"二〇二四年五月十一日"_s},
        {45107, u"[DBNum1]yyyy\"年\"mm\"月\"dd\"日\""_s, u"二〇二三年〇六月三十日"_s},
        {45423, u"[DBNum2]yyyy\"年\"m\"月\"d\"日\""_s, u"贰零贰肆年伍月壹拾壹日"_s},
        {0, u"[DBNum1]G/通用格式"_s, u"〇"_s},
        {15, u"[DBNum1]General"_s, u"十五"_s},
        {105, u"[DBNum1]0"_s, u"一百〇五"_s},
        {110, u"[DBNum1]0"_s, u"一百一十"_s},
        {10001, u"[DBNum1]0"_s, u"一万〇一"_s},
        {150000, u"[DBNum1]0"_s, u"十五万"_s},
        {100000001, u"[DBNum1]0"_s, u"一亿〇一"_s},
        {1234.5, u"[DBNum2]0.00\"元\""_s, u"壹仟贰佰叁拾肆.伍零元"_s},
        {10, u"[DBNum2]0"_s, u"壹拾"_s},
        {-12, u"[DBNum1]0"_s, u"-十二"_s},
        {2024, u"0"_s, u"2024"_s}, // no [DBNum], no change
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(ExcelNumberFormat::displayText(c.value, c.code).toStdString(), c.expected.toStdString());
    }
}

TEST(ExcelNumberFormat, chineseGeneralIsGeneral)
{
    // G/通用格式 behaves like General: 12.5 stays 12.5, a quoted suffix is appended after it, and the
    // code is never taken for a date.
    EXPECT_EQ(ExcelNumberFormat::displayText(12.5, u"G/通用格式"_s), u"12.5"_s);
    EXPECT_EQ(ExcelNumberFormat::displayText(12.5, u"G/通用格式\"米\""_s), u"12.5米"_s);
    EXPECT_FALSE(ExcelNumberFormat::isDateTime(164, u"G/通用格式"_s));
}
