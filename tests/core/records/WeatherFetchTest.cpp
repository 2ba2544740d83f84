// The weather fetch against a local HTTP server: five good days, broken replies, a slow and an
// oversized answer, the format service and the location page.
#include "core/records/WeatherFetch.h"
#include "core/records/LocationLookup.h"
#include "support/LocalHttpServer.h"
#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Builds the XML reply for 2025-03-14 plus the day offset. Day 0 reports 小雨 by day and the other
// days 多云, while the night is always 晴. The second arg() fills both %3 slots, so day 4 gives a day
// temperature of 14 and a night temperature of 4.
QByteArray dayReply(int day)
{
    const QDate date = QDate(2025, 3, 14).addDays(day);
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Profiles><Weather><city>北京</city>"
            "<savedate_weather>%1</savedate_weather><status1>%2</status1><status2>晴</status2>"
            "<temperature1>1%3</temperature1><temperature2>%3</temperature2><direction1>北风</direction1>"
            "<power1>3</power1><direction2>南风</direction2><power2>2</power2></Weather></Profiles>"_s)
        .arg(date.toString(Qt::ISODate), day == 0 ? u"小雨"_s : u"多云"_s)
        .arg(day)
        .toUtf8();
}

// How one day is answered; the server takes the day from the query.
enum class Trouble { None, NoWeather, Malformed, Slow, Oversized, NotFound };

// Every day is answered normally except badDay, which gets the chosen trouble. A badDay of -1, or
// Trouble::None, makes all five days good.
LocalHttpServer::Handler weatherServer(int badDay, Trouble trouble)
{
    return [=](const QByteArray &target) {
        // The day comes from the request query. A missing day parameter reads as 0.
        const int day = QUrlQuery(QUrl::fromEncoded(target).query()).queryItemValue(u"day"_s).toInt();
        if (day != badDay || trouble == Trouble::None)
            return LocalHttpServer::Reply{dayReply(day)};
        switch (trouble) {
        case Trouble::NoWeather:
            return LocalHttpServer::Reply{"<Profiles><Error>unknown city</Error></Profiles>"};
        case Trouble::Malformed:
            return LocalHttpServer::Reply{"<Profiles><Weather><city>北京</Weather>"};
        case Trouble::Slow:
            // The third field holds the answer back far longer than the 500 ms timeout set in
            // run().
            return LocalHttpServer::Reply{dayReply(day), 200, 3000};
        case Trouble::Oversized:
            // A 300 KiB body of filler bytes.
            return LocalHttpServer::Reply{QByteArray(300 * 1024, 'x'), 200, 0, false};
        default:
            // Trouble::NotFound falls to the default branch and is answered with status 404.
            return LocalHttpServer::Reply{"not found", 404};
        }
    };
}

class WeatherFetchTest : public ::testing::Test
{
protected:
    // Drives one fetch to completion. It checks that a second start is refused while the first
    // runs, then waits up to 10 s for exactly one finished signal. It returns the Result carried
    // in that signal's first argument, or a default Result if none arrived.
    WeatherFetch::Result run(LocalHttpServer &server, WeatherFetch::Mode mode,
                             const QString &city = u"北京"_s, WeatherFetch::Sources sources = {})
    {
        // Sources given by a test are kept as they are. Only when both addresses are empty is the
        // local server used, with %s for the city and %d for the day.
        if (sources.qybUrl.isEmpty() && sources.netWeather.isEmpty())
            sources.netWeather = server.url(u"/w?city=%s&day=%d"_s);
        // A new WeatherFetch per call, so runs share only the files in the weather folder.
        WeatherFetch fetch(folder);
        fetch.setTimeout(500);
        QSignalSpy finished(&fetch, &WeatherFetch::finished);
        EXPECT_TRUE(fetch.start(sources, city, mode));
        EXPECT_TRUE(fetch.isRunning());
        EXPECT_FALSE(fetch.start(sources, city, mode)) << "one fetch at a time";
        EXPECT_TRUE(finished.wait(10000));
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(fetch.isRunning());
        return finished.isEmpty() ? WeatherFetch::Result()
                                  : finished.first().first().value<WeatherFetch::Result>();
    }
    // Names of the plain files in the weather folder, sorted by name.
    QStringList savedFiles() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    TempProgramDir dir;
    WeatherFolder folder{dir.path()};
};

// Days 0 to 4 are requested in order, and each reply is saved as yyyyMMdd天气.data after its own
// date. The city is sent in its percent-encoded GBK form.
TEST_F(WeatherFetchTest, SavingModeWritesFiveDailyFiles)
{
    LocalHttpServer server(weatherServer(-1, Trouble::None));
    const WeatherFetch::Result result = run(server, WeatherFetch::Mode::Save);
    ASSERT_TRUE(result.ok) << result.detail.toStdString();
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(savedFiles(),
              (QStringList{u"20250314天气.data"_s, u"20250315天气.data"_s, u"20250316天气.data"_s,
                           u"20250317天气.data"_s, u"20250318天气.data"_s}));
    EXPECT_EQ(result.savedPaths.size(), 5);
    // value(2) is the third stored line, which joins status1 and status2 as the day and night
    // weather.
    EXPECT_EQ(folder.readDaily(QDate(2025, 3, 14)).value(2), u"天气   白天：小雨  夜间：晴"_s);
    const QList<QByteArray> requests = server.requests();
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests.first(), QByteArray("/w?city=%B1%B1%BE%A9&day=0"));
    EXPECT_EQ(requests.last(), QByteArray("/w?city=%B1%B1%BE%A9&day=4"));
}

// Forecast mode collects the daily lines into one text instead of writing files.
TEST_F(WeatherFetchTest, ForecastModeBuildsTheTextAndSavesNothing)
{
    LocalHttpServer server(weatherServer(-1, Trouble::None));
    const WeatherFetch::Result result = run(server, WeatherFetch::Mode::Forecast);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(savedFiles().isEmpty());
    const QStringList lines = result.forecastText.split(u'\n');
    ASSERT_EQ(lines.size(), 1 + 5 * 5);
    EXPECT_EQ(lines.at(0), u"北京"_s);
    EXPECT_EQ(lines.at(1), u"2025-03-14:"_s);
    EXPECT_EQ(lines.at(5), u" "_s);
    EXPECT_EQ(lines.at(21), u"2025-03-18:"_s);
    EXPECT_EQ(lines.at(23), u"温度   白天：14℃, 夜间：4℃"_s);
}

// Each case makes one day fail in a different way. The fetch stops there with FetchFailedMessage
// and a nonempty detail, and keeps the files of the earlier days, so savedBefore equals badDay.
TEST_F(WeatherFetchTest, FailuresStopWithTheMessageAndKeepTheDaysBefore)
{
    const struct
    {
        int badDay;
        Trouble trouble;
        int savedBefore;
    } cases[] = {
        {2, Trouble::NoWeather, 2}, {0, Trouble::Malformed, 0}, {3, Trouble::Slow, 3},
        {1, Trouble::Oversized, 1}, {4, Trouble::NotFound, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.trouble));
        // The folder is cleared between cases so the file counts start from zero.
        QDir(folder.path()).removeRecursively();
        LocalHttpServer server(weatherServer(c.badDay, c.trouble));
        const WeatherFetch::Result result = run(server, WeatherFetch::Mode::Save);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, WeatherFetch::FetchFailedMessage);
        EXPECT_FALSE(result.detail.isEmpty());
        EXPECT_EQ(savedFiles().size(), c.savedBefore);
        EXPECT_EQ(result.savedPaths.size(), c.savedBefore);
        // The network layer may send a request again on a dropped connection; what matters is that
        // no later day is asked for after the failure.
        int lastDay = -1;
        // The day is read after the last "day=" of each logged request. Taking the maximum
        // tolerates repeated requests for the same day.
        for (const QByteArray &request : server.requests())
            lastDay = std::max(lastDay, request.mid(request.lastIndexOf("day=") + 4).toInt());
        EXPECT_EQ(lastDay, c.badDay) << "nothing is asked after the failure";
    }
}

// The format address is asked first. Its answer starts with a UTF-8 byte order mark and a space
// and ends with CR LF, yet the address built from it still reaches the local server. The
// unreachable second source is never used.
TEST_F(WeatherFetchTest, FormatServiceAnswerLosesItsFirstCharacter)
{
    // The server's format text names a placeholder port; the answer is rewritten per server.
    QString port;
    LocalHttpServer server([&port](const QByteArray &target) {
        if (target.startsWith("/format"))
            return LocalHttpServer::Reply{
                QByteArray("\xEF\xBB\xBF http://127.0.0.1:") + port.toLatin1() + "/w?city=%s&day=%d \r\n"};
        const int day = QUrlQuery(QUrl::fromEncoded(target).query()).queryItemValue(u"day"_s).toInt();
        return LocalHttpServer::Reply{dayReply(day)};
    });
    // The handler captures port by reference, so setting it here, before any request, is enough.
    port = QString::number(server.port());
    const WeatherFetch::Result result = run(server, WeatherFetch::Mode::Save, u"上海"_s,
                                            {server.url(u"/format"_s), u"http://unused.invalid/%s%d"_s});
    ASSERT_TRUE(result.ok) << result.detail.toStdString();
    const QList<QByteArray> requests = server.requests();
    // One format request, then five day requests.
    ASSERT_EQ(requests.size(), 6);
    EXPECT_EQ(requests.at(0), QByteArray("/format"));
    EXPECT_EQ(requests.at(1), QByteArray("/w?city=%C9%CF%BA%A3&day=0"));
}

// An unreachable format service gives FormatFailedMessage, and no weather request is made.
TEST_F(WeatherFetchTest, FormatServiceFailureAndMissingAddresses)
{
    LocalHttpServer server(weatherServer(-1, Trouble::None));
    // Nothing listens on port 1 of the loopback.
    WeatherFetch::Result result = run(server, WeatherFetch::Mode::Save, u"北京"_s,
                                      {u"http://127.0.0.1:1/format"_s, server.url(u"/w"_s)});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, WeatherFetch::FormatFailedMessage);
    EXPECT_TRUE(server.requests().isEmpty());

    // run() keeps these sources because netWeather is a single space rather than empty. That
    // address is unusable, so the fetch fails with FetchFailedMessage and writes nothing.
    result = run(server, WeatherFetch::Mode::Save, u"北京"_s, {u""_s, u" "_s});
    EXPECT_EQ(result.message, WeatherFetch::FetchFailedMessage);
    EXPECT_TRUE(savedFiles().isEmpty());
}

// finished carries a success flag and the city. An empty address is refused at start, while an
// unreachable one starts but finishes with false and an empty city.
TEST(LocationLookupServerTest, AsksThePageAndReportsTheCity)
{
    LocalHttpServer server([](const QByteArray &) {
        return LocalHttpServer::Reply{"<html>\xc0\xb4\xd7\xd4\xa3\xba\xd5\xe3\xbd\xad\xca\xa1\xba\xbc\xd6\xdd"
                                      "\xca\xd0 \xb5\xe7\xd0\xc5</html>"}; // GBK 来自：浙江省杭州市 电信
    });
    LocationLookup lookup;
    QSignalSpy finished(&lookup, &LocationLookup::finished);
    ASSERT_TRUE(lookup.start(server.url(u"/ip"_s)));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(finished.first().at(0).toBool());
    EXPECT_EQ(finished.first().at(1).toString(), u"杭州"_s);

    EXPECT_FALSE(lookup.start(QString()));
    // The same lookup object can be started again once it has finished.
    ASSERT_TRUE(lookup.start(u"http://127.0.0.1:1/ip"_s));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(finished.last().at(0).toBool());
    EXPECT_EQ(finished.last().at(1).toString(), QString());
}

} // namespace
