// tessel-cli weather fetch / weather table against a local HTTP server.
#include "core/records/RecordsFixtures.h"
#include "core/records/WeatherFolder.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/CliRunner.h"
#include "support/LocalHttpServer.h"
#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QUrlQuery>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

class WeatherVerbs : public ::testing::Test
{
protected:
    // The URL pattern is escaped for the XML attribute. The default city is 北京, and the special
    // pictures folder is 特殊图片.
    void writeSettings(const QString &netWeather)
    {
        home.write(
            u"syssetting.xml"_s,
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<syssetting><specpicturedir name=\"特殊图片\"/>"
            "<NetWeather path=\"%1\"/><DefaultCity name=\"北京\"/></syssetting>\n"_s
                .arg(netWeather.toHtmlEscaped())
                .toUtf8());
    }
    CliRunner::Result cli(const QStringList &args)
    {
        return CliRunner::run(QStringLiteral(TESSEL_CLI_PATH), home.path(), QStringList{u"weather"_s} + args);
    }

    TempProgramDir home;
};

// Answers by the day query item. failingDay gets an empty Profiles, and any other day gets a date
// of 2025-03-1 followed by day + 4: day 0 gives 2025-03-14 and day 4 gives 2025-03-18.
LocalHttpServer::Handler days(int failingDay)
{
    return [failingDay](const QByteArray &target) {
        const int day = QUrlQuery(QUrl::fromEncoded(target).query()).queryItemValue(u"day"_s).toInt();
        if (day == failingDay)
            return LocalHttpServer::Reply{"<Profiles/>"};
        return LocalHttpServer::Reply{(u"<Profiles><Weather><city>北京</city><savedate_weather>2025-03-1%1"
                                       "</savedate_weather><status1>晴</status1></Weather></Profiles>"_s)
                                          .arg(day + 4)
                                          .toUtf8()};
    };
}

TEST_F(WeatherVerbs, FetchSavesFiveDaysOrPrintsTheForecast)
{
    // No request asks for day -1, so every day succeeds.
    LocalHttpServer server(days(-1));
    // The program fills %s with the city and %d with the day.
    writeSettings(server.url(u"/w?city=%s&day=%d"_s));
    CliRunner::Result result = cli({u"fetch"_s, u"--city"_s, u"上海"_s});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList paths = result.out.trimmed().split(u'\n');
    // Five requests, days 0 to 4. Each saved file is named after its date, the first being
    // 20250314.
    ASSERT_EQ(paths.size(), 5);
    EXPECT_EQ(paths.first(), home.filePath(u"晴雨表/20250314天气.data"_s));
    EXPECT_TRUE(QFile::exists(paths.last()));
    EXPECT_EQ(server.requests().first(), QByteArray("/w?city=%C9%CF%BA%A3&day=0"));

    // Clears the saved days so that the forecast run's writing nothing can be seen.
    QDir(WeatherFolder(home.path()).path()).removeRecursively();
    result = cli({u"fetch"_s, u"--forecast"_s});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith(u"北京\n2025-03-14:\n天气   白天：晴"_s)) << result.out.toStdString();
    EXPECT_FALSE(QFile::exists(WeatherFolder(home.path()).path() + u"/20250314天气.data"_s));
    // The first fetch made requests 0 to 4, so index 5 is the forecast run's first request.
    EXPECT_EQ(server.requests().at(5), QByteArray("/w?city=%B1%B1%BE%A9&day=0")) << "the default city";
}

TEST_F(WeatherVerbs, FailedFetchKeepsTheDaysBeforeAndSaysSo)
{
    // Day 3 fails, so days 0 to 2 are saved and printed and the fetch stops there.
    LocalHttpServer server(days(3));
    writeSettings(server.url(u"/w?city=%s&day=%d"_s));
    const CliRunner::Result result = cli({u"fetch"_s});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith(u"不能获取气象信息，请确认网络是否有正常..."_s))
        << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed().split(u'\n').size(), 3);
    EXPECT_EQ(QDir(WeatherFolder(home.path()).path()).entryList(QDir::Files).size(), 3);
    // --town is not an option, so this is a usage error.
    EXPECT_EQ(cli({u"fetch"_s, u"--town"_s}).exitCode, 2);
}

TEST_F(WeatherVerbs, TableIsMadeAsNewDoes)
{
    // The table needs no network, so the weather path is empty.
    writeSettings(u""_s);
    home.write(u"特殊图片/.keep"_s, {});
    ASSERT_TRUE(WorkbookCodec::writeFile(home.filePath(u"特殊图片/晴雨表.cll"_s), yearForm(), nullptr));
    const QDate today = QDate::currentDate();
    home.write(u"晴雨表/"_s + today.toString(u"yyyyMMdd"_s) + u"天气.data"_s,
               "\xb1\xb1\xbe\xa9\r\n:\r\n\xcc\xec\xc6\xf8 \xd2\xf5\r\n"); // 北京 / : / 天气 阴
    const QString year = QString::number(today.year());
    CliRunner::Result result = cli({u"table"_s, year});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString path = home.filePath(u"晴雨表/"_s + year + u"年晴雨表.cll"_s);
    EXPECT_EQ(result.out.trimmed(), path);
    WorkbookData data;
    ASSERT_TRUE(WorkbookCodec::readFile(path, &data, nullptr));
    // Cell (26, 2) holds the year followed by 年.
    EXPECT_EQ(data.sheets.at(0).cell(26, 2).text, year + u"年"_s);
    // The row is the day + 1 and the column the month + 3. On 15 March that gives row 16, column
    // 6.
    EXPECT_EQ(data.sheets.at(0).cell(today.day() + 1, today.month() + 3).note, u"1"_s)
        << "today's weather 阴";

    EXPECT_EQ(cli({u"table"_s, year}).exitCode, 1) << "an existing table is kept without --force";
    EXPECT_EQ(cli({u"table"_s, year, u"--force"_s}).exitCode, 0);
    // A year that is not a number is a usage error.
    EXPECT_EQ(cli({u"table"_s, u"lastyear"_s}).exitCode, 2);
    QFile::remove(home.filePath(u"特殊图片/晴雨表.cll"_s));
    // Without the 晴雨表.cll template in 特殊图片 no table can be made.
    result = cli({u"table"_s, u"2030"_s});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(u"施工晴雨表模板不存在。"_s));
}

} // namespace
