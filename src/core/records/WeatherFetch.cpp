/*
 * Runs the weather fetch as a small state machine driven by BoundedGet's finished signal. start()
 * resets the state and then either asks QYBURL for the address format (m_day -1) or queues
 * askDay(0). onReply handles each reply: it either takes the format and moves to day 0, or parses
 * one day, writes it in saving mode and asks for the next day. finish() is the single exit point.
 * Every handler returns early once m_running is false, so callbacks after cancel() or after a
 * finish do nothing.
 */
#include "core/records/WeatherFetch.h"

#include "core/records/WeatherUrl.h"

#include <QStringDecoder>

namespace tessel {

WeatherFetch::WeatherFetch(const WeatherFolder &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_get(new BoundedGet(this))
{
    connect(m_get, &BoundedGet::finished, this, &WeatherFetch::onReply);
}

bool WeatherFetch::start(const Sources &sources, const QString &city, Mode mode)
{
    if (m_running)
        return false;
    // All per-run state is reset here, so a second fetch does not carry over the days or paths of
    // the first.
    m_running = true;
    m_sources = sources;
    m_city = city.trimmed();
    m_mode = mode;
    m_result = Result();
    m_format.clear();
    if (!sources.qybUrl.trimmed().isEmpty()) {
        m_day = -1;
        emit fetching(-1);
        if (!m_get->start(QUrl(sources.qybUrl.trimmed())))
            // Reported after start() returns, as every other outcome is.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    finish(false, FormatFailedMessage, QStringLiteral("QYBURL is not an http address"));
                },
                Qt::QueuedConnection);
        return true;
    }
    m_format = sources.netWeather.trimmed();
    // This call is queued even without QYBURL, so start() never emits finished() before returning,
    // even when askDay fails at once.
    QMetaObject::invokeMethod(
        this, [this] { askDay(0); }, Qt::QueuedConnection);
    return true;
}

void WeatherFetch::cancel()
{
    m_get->abort();
    m_running = false;
}

void WeatherFetch::askDay(int day)
{
    if (!m_running)
        return;
    m_day = day;
    QUrl url;
    QString error;
    // An empty format is checked here rather than in start(), so it is reported through finished()
    // like every other failure.
    if (m_format.isEmpty()) {
        finish(false, FetchFailedMessage, QStringLiteral("no weather service address is set"));
        return;
    }
    if (!WeatherUrl::expand(m_format, m_city, day, &url, &error)) {
        finish(false, FetchFailedMessage, error);
        return;
    }
    emit fetching(day);
    m_get->start(url);
}

void WeatherFetch::onReply(bool ok, const QByteArray &body, BoundedGet::Failure failure,
                           const QString &reason)
{
    Q_UNUSED(failure);
    if (!m_running)
        return;
    if (m_day < 0) {
        if (!ok) {
            finish(false, FormatFailedMessage, reason);
            return;
        }
        // The byte-order mark stays a character, as the service's answers count it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        const QString text = QString(decoder.decode(body)).trimmed();
        // An empty answer falls back to NetWeather and is not treated as a failure. Only a failed
        // request fails the format step.
        m_format = text.isEmpty() ? m_sources.netWeather.trimmed() : text.mid(1).trimmed();
        askDay(0);
        return;
    }
    if (!ok) {
        finish(false, FetchFailedMessage, QStringLiteral("day %1: %2").arg(m_day).arg(reason));
        return;
    }
    DailyWeather weather;
    QString error;
    if (!DailyWeather::fromReply(body, &weather, &error)) {
        finish(false, FetchFailedMessage, QStringLiteral("day %1: %2").arg(m_day).arg(error));
        return;
    }
    if (m_mode == Mode::Save) {
        QString saved;
        if (!m_folder.writeDaily(weather, &saved, &error)) {
            finish(false, FetchFailedMessage, QStringLiteral("day %1: %2").arg(m_day).arg(error));
            return;
        }
        m_result.savedPaths << saved;
    }
    m_result.days << weather;
    // Days is 5, so the reply for m_day 4 ends the loop. A failure on any earlier day stops the
    // loop, and the days already saved stay saved.
    if (m_day + 1 < Days) {
        askDay(m_day + 1);
        return;
    }
    // The forecast text is built only when all five days have arrived, never from a partial set.
    if (m_mode == Mode::Forecast)
        m_result.forecastText = forecastText(m_result.days);
    finish(true);
}

void WeatherFetch::finish(bool ok, const QString &message, const QString &detail)
{
    if (!m_running)
        return;
    // m_running is cleared before the signal is emitted, so a slot connected to finished() can
    // call start() again.
    m_running = false;
    m_result.ok = ok;
    m_result.message = message;
    m_result.detail = detail;
    emit finished(m_result);
}

QString WeatherFetch::forecastText(const QList<DailyWeather> &days)
{
    if (days.isEmpty())
        return {};
    // The city comes from the first day only. Two days give 1 + 2 × (4 + 1) = 11 lines.
    QStringList lines{days.first().city};
    for (const DailyWeather &day : days) {
        lines += day.lines().mid(1);
        lines << QStringLiteral(" ");
    }
    return lines.join(u'\n');
}

} // namespace tessel
