// Weather kinds, the service's address and reply, and the daily weather files.
#include "core/records/DailyWeather.h"
#include "core/records/LocationLookup.h"
#include "core/records/WeatherFolder.h"
#include "core/records/WeatherKind.h"
#include "core/records/WeatherUrl.h"
#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// fromText tests its rules in a fixed order and returns the first kind that matches, or -1. 多云转晴
// gives 0 rather than 3, and 大雨转暴雨 gives 7 rather than 8, because those rules come earlier.
TEST(WeatherKindTest, FirstRuleInOrderWins)
{
    const struct
    {
        QString text;
        int kind;
    } cases[] = {
        {u"天气   白天：小雨  夜间：晴"_s, 5}, // the rain rule comes before 晴
        {u"多云转晴"_s, 0},
        {u"阴转多云"_s, 1},
        {u"多云"_s, 3},
        {u"大雨转暴雨"_s, 7},
        {u"中到大雨"_s, 7},
        {u"小到中雨"_s, 6},
        {u"特大暴雨"_s, 8},
        {u"雷阵雨伴有冰雹"_s, 4},
        {u"小到中雪"_s, 10},
        {u"大雪"_s, 11},
        {u"浓雾"_s, 2},
        {u"大到暴雪"_s, -1},
        {u"阵雨"_s, -1},
        {u"霾"_s, -1},
        {u""_s, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(WeatherKind::fromText(c.text), c.kind);
    }
    // Only kinds 0 to 11 have names. Kind 12 gives an empty string.
    EXPECT_EQ(WeatherKind::name(3), u"多云"_s);
    EXPECT_EQ(WeatherKind::name(12), QString());
    QStringList menu;
    // The menu order differs from the numbering: 多云 (3) comes before 雾天 (2), and every other kind
    // follows its number.
    for (int kind : WeatherKind::menuOrder())
        menu << WeatherKind::name(kind);
    EXPECT_EQ(menu.join(u' '), u"晴天 阴天 多云 雾天 雷雨 小雨 中雨 大雨 暴雨 小雪 中雪 大雪"_s);
}

// The city is converted to GBK and each byte is percent-encoded with upper-case hex. ASCII letters
// and dots stay as they are, while space, #, %, *, +, <, > and the rest shown become escapes.
TEST(WeatherUrlTest, CityIsPercentEncodedInGbk)
{
    EXPECT_EQ(WeatherUrl::encodeCity(u"北京"_s), QByteArray("%B1%B1%BE%A9"));
    EXPECT_EQ(WeatherUrl::encodeCity(u"呼和浩特"_s), QByteArray("%BA%F4%BA%CD%BA%C6%CC%D8"));
    EXPECT_EQ(WeatherUrl::encodeCity(u"a b#%*+<>"_s), QByteArray("a%20b%23%25%2A%2B%3C%3E"));
    // A city text can add no parameter or path segment.
    EXPECT_EQ(WeatherUrl::encodeCity(u"x&day=9/../"_s), QByteArray("x%26day%3D9%2F..%2F"));
}

// expand accepts %s or %0:s for the city, %d, %u or %1:d for the day, and %% for a literal
// percent. Any other directive, the city in a number slot, a third argument, a lone trailing %, a
// file: URL or an empty format is refused with an error text.
TEST(WeatherUrlTest, FormatTextTakesCityAndDayOnly)
{
    const struct
    {
        QString format;
        QString url; // empty: refused
    } cases[] = {
        {u"http://w.test/q?city=%s&day=%d"_s, u"http://w.test/q?city=%B1%B1%BE%A9&day=3"_s},
        {u"http://w.test/%1:d/%0:s"_s, u"http://w.test/3/%B1%B1%BE%A9"_s},
        {u"http://w.test/q?c=%s&d=%u&p=100%%"_s, u"http://w.test/q?c=%B1%B1%BE%A9&d=3&p=100%25"_s},
        {u"http://w.test/q?c=%d"_s, u""_s},     // the city is no number
        {u"http://w.test/q?c=%s%s%s"_s, u""_s}, // a third argument
        {u"http://w.test/%n%x"_s, u""_s},       // printf directives stay refused
        {u"http://w.test/%08.3f"_s, u""_s},
        {u"http://w.test/%"_s, u""_s},
        {u"file:///etc/passwd?%s%d"_s, u""_s},
        {u""_s, u""_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        QUrl url;
        QString error;
        const bool ok = WeatherUrl::expand(c.format, u"北京"_s, 3, &url, &error);
        EXPECT_EQ(ok, !c.url.isEmpty()) << error.toStdString();
        if (ok)
            EXPECT_EQ(QString::fromLatin1(url.toEncoded()), c.url);
        else
            EXPECT_FALSE(error.isEmpty());
    }
}

// The date is padded with spaces, the wind fields are not plain words, and a second Weather
// element follows the first.
const QByteArray GoodReply = R"(<?xml version="1.0" encoding="UTF-8"?>
<Profiles><Weather><city>北京</city><status1>小雨</status1><status2>晴</status2>
<direction1>北风</direction1><direction2>无持续风向</direction2><power1>3-4</power1><power2>≤3</power2>
<temperature1>18</temperature1><temperature2>9</temperature2><savedate_weather> 2025-03-14 </savedate_weather>
</Weather><Weather><city>天津</city></Weather></Profiles>)";

// fromReply turns the first Weather element into five display lines. The date key drops the
// padding and the dashes: " 2025-03-14 " gives 20250314.
TEST(DailyWeatherTest, ReplyGivesTheFiveLines)
{
    DailyWeather weather;
    QString error;
    ASSERT_TRUE(DailyWeather::fromReply(GoodReply, &weather, &error)) << error.toStdString();
    EXPECT_EQ(weather.lines(), (QStringList{u"北京"_s, u"2025-03-14:"_s, u"天气   白天：小雨  夜间：晴"_s,
                                            u"温度   白天：18℃, 夜间：9℃"_s,
                                            u"风向   白天：北风 3-4级, 夜间：无持续风向 ≤3级"_s}));
    EXPECT_EQ(weather.dateKey(), u"20250314"_s);
    EXPECT_TRUE(weather.hasValidDate());

    const struct
    {
        QByteArray xml;
        const char *why;
    } bad[] = {
        {"<Profiles><Other/></Profiles>", "no Weather"},
        {"<Profiles><Weather><city>北京</Weather>", "malformed"},
        {"", "empty"},
        {"<html><body>502</body>", "not XML"},
    };
    // Missing Weather, unclosed tags, empty input and non-XML each fail with an error text.
    for (const auto &b : bad) {
        SCOPED_TRACE(b.why);
        EXPECT_FALSE(DailyWeather::fromReply(b.xml, &weather, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// writeDaily names the file after the saved date and writes the five lines in GBK, each ending in
// CR LF, and readDaily returns the same lines. A day without a file reads as an empty list.
TEST(DailyWeatherTest, FilesAreGbkWithCrLfAndNamedByAValidDateOnly)
{
    TempProgramDir dir;
    const WeatherFolder folder(dir.path());
    DailyWeather weather;
    ASSERT_TRUE(DailyWeather::fromReply(GoodReply, &weather, nullptr));
    QString saved, error;
    ASSERT_TRUE(folder.writeDaily(weather, &saved, &error)) << error.toStdString();
    EXPECT_EQ(saved, dir.filePath(u"晴雨表/20250314天气.data"_s));
    const QByteArray bytes = dir.read(u"晴雨表/20250314天气.data"_s);
    EXPECT_TRUE(bytes.startsWith("\xb1\xb1\xbe\xa9\r\n2025-03-14:\r\n")) << "GBK 北京, CR LF";
    EXPECT_EQ(bytes.count("\r\n"), 5);
    EXPECT_EQ(folder.readDaily(QDate(2025, 3, 14)), weather.lines());
    EXPECT_TRUE(folder.readDaily(QDate(2025, 3, 15)).isEmpty());

    // Path tricks, an impossible month and an empty date are all refused, and the folder still
    // holds only the one good file.
    for (const QString &date : {u"../../x"_s, u"2025-13-01"_s, u"20250314/.."_s, u""_s}) {
        SCOPED_TRACE(date.toStdString());
        weather.saveDate = date;
        EXPECT_FALSE(folder.writeDaily(weather, &saved, &error));
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"20250314天气.data"_s});
}

// yearTables lists the year tables with the later year first. It leaves out the .data file and the
// directory named folder.cll.
TEST(WeatherFolderTest, YearTablesAndCities)
{
    TempProgramDir dir;
    const WeatherFolder folder(dir.path());
    dir.write(u"晴雨表/2023年晴雨表.cll"_s, "x");
    dir.write(u"晴雨表/2025年晴雨表.cll"_s, "x");
    dir.write(u"晴雨表/20250314天气.data"_s, "x");
    QDir().mkpath(dir.filePath(u"晴雨表/folder.cll"_s));
    EXPECT_EQ(folder.yearTables(), (QStringList{u"2025年晴雨表.cll"_s, u"2023年晴雨表.cll"_s}));
    EXPECT_EQ(WeatherFolder::yearTableName(2025), u"2025年晴雨表.cll"_s);
    EXPECT_EQ(WeatherFolder::yearOfTableName(u"/a/2023年晴雨表.cll"_s), 2023);
    // A name with no year before the suffix gives year 0.
    EXPECT_EQ(WeatherFolder::yearOfTableName(u"晴雨表.cll"_s), 0);
    // A name that climbs out of the folder gives an empty path.
    EXPECT_EQ(folder.yearTablePath(u"../2025年晴雨表.cll"_s), QString());
    // Another extension is replaced, so the .xls name maps to the .cll path.
    EXPECT_EQ(folder.yearTablePath(u"2025年晴雨表.xls"_s), dir.filePath(u"晴雨表/2025年晴雨表.cll"_s));
    QString error;
    ASSERT_TRUE(folder.removeYearTable(u"2023年晴雨表.cll"_s, &error));
    EXPECT_EQ(folder.yearTables(), QStringList{u"2025年晴雨表.cll"_s});
    EXPECT_FALSE(folder.removeYearTable(u"../x.cll"_s, &error));

    // Without 系统文件/City.Data the list is empty. The file is read as GBK lines, with blank lines
    // skipped and each name trimmed.
    EXPECT_TRUE(WeatherFolder::cities(dir.path()).isEmpty());
    dir.write(u"系统文件/City.Data"_s, "\xb1\xb1\xbe\xa9\r\n\r\n \xc9\xcf\xba\xa3 \r\n");
    EXPECT_EQ(WeatherFolder::cities(dir.path()), (QStringList{u"北京"_s, u"上海"_s}));
}

// The city is taken after the 来自： marker and cut at 市, with a leading name ending in 省 removed.
// 自治区 is kept. A page without the marker or without 市 gives an empty city, as does a 市 beyond the
// first 254 characters.
TEST(LocationLookupTest, CityFromPage)
{
    const struct
    {
        QString page;
        QString city;
    } cases[] = {
        {u"<p>您的IP：1.2.3.4 来自：浙江省杭州市 电信</p>"_s, u"杭州"_s},
        {u"来自：北京市 联通"_s, u"北京"_s}, // no province: only the marker goes
        {u"来自：内蒙古自治区呼和浩特市"_s, u"内蒙古自治区呼和浩特"_s},
        {u"来自：美国"_s, u""_s},
        {u"<html>市中心 没有标记</html>"_s, u""_s},
        {u"来自："_s + QString(300, u'x') + u"市"_s, u""_s}, // beyond the 254 characters read
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page.left(40).toStdString());
        EXPECT_EQ(LocationLookup::cityFromPage(c.page), c.city);
    }
    // decodePage accepts the same text given as GBK bytes or as UTF-8 bytes.
    EXPECT_EQ(LocationLookup::decodePage("\xc0\xb4\xd7\xd4\xa3\xba"), u"来自："_s) << "GBK page";
    EXPECT_EQ(LocationLookup::decodePage(u"来自："_s.toUtf8()), u"来自："_s);
}

} // namespace
