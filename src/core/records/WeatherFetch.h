#pragma once

#include "core/records/DailyWeather.h"
#include "core/records/WeatherFolder.h"
#include "core/shell/BoundedGet.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * Fetches the weather of days 0 (today) to 4 for a city, one request after the other, without
 * blocking: start() returns at once, finished() reports once. The address format comes from
 * the QYBURL service (its trimmed answer without the first character) or, when that is unset
 * or answers nothing, from NetWeather; WeatherUrl fills in city and day.
 *
 * Saving mode writes each day's daily weather file as soon as its reply is read, so a failure
 * later keeps the days before it; forecast mode saves nothing and builds the forecast text.
 * Every request has the timeout and the size limit of BoundedGet. Any failure stops the fetch
 * with one of the two messages below (the reason in `detail`).
 */
class WeatherFetch : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Save, Forecast };
    static constexpr int Days = 5;
    static inline const QString FormatFailedMessage =
        QStringLiteral("获取数据失败，请确定网络连接是否正常..");
    static inline const QString FetchFailedMessage =
        QStringLiteral("不能获取气象信息，请确认网络是否有正常...");

    struct Sources
    {
        QString qybUrl;     // syssetting.xml QYBURL/@name
        QString netWeather; // syssetting.xml NetWeather/@path
    };

    struct Result
    {
        bool ok = false;
        QString message; // one of the two messages above; empty on success
        QString detail;  // why, for logs and the command line
        QList<DailyWeather> days;
        QStringList savedPaths; // saving mode: the files written, in day order
        QString forecastText;   // forecast mode
    };

    explicit WeatherFetch(const WeatherFolder &folder, QObject *parent = nullptr);

    void setTimeout(int milliseconds) { m_get->setTimeout(milliseconds); }
    void setMaxBytes(qint64 bytes) { m_get->setMaxBytes(bytes); }

    // False when a fetch is already running.
    bool start(const Sources &sources, const QString &city, Mode mode);
    // Stops a running fetch; finished() is not emitted.
    void cancel();
    bool isRunning() const { return m_running; }

    // The city line once, then for each day its lines 2 to 5 and a line with one blank.
    static QString forecastText(const QList<DailyWeather> &days);

signals:
    // Day `day` is being asked for (for a visible "fetching" state).
    void fetching(int day);
    void finished(const tessel::WeatherFetch::Result &result);

private:
    void onReply(bool ok, const QByteArray &body, BoundedGet::Failure failure, const QString &reason);
    void askDay(int day);
    void finish(bool ok, const QString &message = {}, const QString &detail = {});

    WeatherFolder m_folder;
    BoundedGet *m_get = nullptr;
    Sources m_sources;
    QString m_city;
    Mode m_mode = Mode::Save;
    QString m_format;
    int m_day = -1; // -1 while the format text is asked for
    bool m_running = false;
    Result m_result;
};

} // namespace tessel
