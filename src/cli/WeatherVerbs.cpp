// The verb "weather": the daily weather fetch and the yearly weather table.
#include "CliPrompter.h"
#include "CliVerb.h"

#include "core/records/LocationLookup.h"
#include "core/records/WeatherFetch.h"
#include "core/records/WeatherFolder.h"
#include "core/records/YearTable.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/workbook/Workbook.h"

#include <QEventLoop>

using namespace tessel;
using namespace tessel::cli;

namespace {

// The city of --city, else the location page's answer, else the default city of the settings,
// else the first city of the list.
QString chooseCity(const TSysSettingConfig &settings, const QString &given)
{
    if (!given.trimmed().isEmpty())
        return given.trimmed();
    QString city;
    LocationLookup lookup;
    // The event loop waits only when the lookup started; the lookup's boolean result is ignored
    // and only the city it found is used.
    if (lookup.start(settings.locationUrl())) {
        QEventLoop loop;
        QObject::connect(&lookup, &LocationLookup::finished, &loop, [&](bool, const QString &found) {
            city = found;
            loop.quit();
        });
        loop.exec();
    }
    if (city.isEmpty())
        city = settings.defaultCity().trimmed();
    if (city.isEmpty())
        city = WeatherFolder::cities(settings.programDir()).value(0);
    return city;
}

int runFetch(const QStringList &args, const QString &programDir, CliIo &io)
{
    QString city;
    bool forecast = false;
    // Only --forecast and "--city NAME" are accepted; --city without a following value is a usage
    // error.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--forecast"))
            forecast = true;
        else if (args.at(i) == QLatin1String("--city") && i + 1 < args.size())
            city = args.at(++i);
        else
            return ExitUsage;
    }
    const TSysSettingConfig settings(programDir);
    city = chooseCity(settings, city);
    if (city.isEmpty()) {
        io.err(QStringLiteral("no city: give --city NAME or set DefaultCity in syssetting.xml\n"));
        return ExitFailure;
    }
    WeatherFetch fetch{WeatherFolder(programDir)};
    WeatherFetch::Result result;
    QEventLoop loop;
    // The handler is connected before start() so that the result is stored and the loop ended when
    // the fetch finishes.
    QObject::connect(&fetch, &WeatherFetch::finished, &loop, [&](const WeatherFetch::Result &r) {
        result = r;
        loop.quit();
    });
    fetch.start({settings.qybUrl(), settings.netWeatherPath()}, city,
                forecast ? WeatherFetch::Mode::Forecast : WeatherFetch::Mode::Save);
    loop.exec();
    // Saved paths are printed before ok is checked, so files written before a failure are still
    // listed.
    for (const QString &path : result.savedPaths)
        io.out(path + u'\n');
    if (!result.ok) {
        io.err(result.message + u'\n' + result.detail + u'\n');
        return ExitFailure;
    }
    if (forecast)
        io.out(result.forecastText + u'\n');
    return ExitOk;
}

int runTable(const QStringList &args, const QString &programDir, CliIo &io)
{
    int year = 0;
    bool force = false;
    for (const QString &arg : args) {
        bool ok = false;
        if (arg == QLatin1String("--force"))
            force = true;
        else if (const int value = arg.toInt(&ok); ok && value >= 1000 && value <= 9999 && year == 0)
            year = value;
        else
            return ExitUsage;
    }
    if (year == 0)
        return ExitUsage;
    const TSysSettingConfig settings(programDir);
    const WeatherFolder folder(programDir);
    // --force answers Yes to the question about replacing an existing table; without it the answer
    // is No, which gives Declined.
    CliPrompter prompter(io, force ? Prompter::Answer::Yes : Prompter::Answer::No);
    QString path;
    switch (YearTable::create(settings.specialPicturePath(YearTable::TemplateFileName), folder, year,
                              prompter, &path)) {
    case YearTable::CreateStatus::Created:
        break;
    case YearTable::CreateStatus::Declined:
        io.err(QStringLiteral("kept the existing table; --force replaces it\n"));
        return ExitFailure;
    default:
        return ExitFailure;
    }
    Workbook workbook;
    QString error;
    // The new table is opened with today's date, and it is saved back only when opening it changed
    // the workbook.
    if (!YearTable::open(workbook, path, true, QDate::currentDate(), folder, &error) ||
        (workbook.isModified() && !workbook.save(path, &error))) {
        io.err(error + u'\n');
        return ExitFailure;
    }
    io.out(path + u'\n');
    return ExitOk;
}

// Dispatches on the first argument, fetch or table, and passes the rest to that subcommand.
int runWeather(const QStringList &args, const QString &programDir, CliIo &io)
{
    if (args.isEmpty())
        return ExitUsage;
    if (args.first() == QLatin1String("fetch"))
        return runFetch(args.mid(1), programDir, io);
    if (args.first() == QLatin1String("table"))
        return runTable(args.mid(1), programDir, io);
    return ExitUsage;
}

const CliVerb
    weather(QStringLiteral("weather"),
            QStringLiteral("weather fetch [--city NAME] [--forecast] | weather table YEAR [--force]"),
            runWeather);

} // namespace
