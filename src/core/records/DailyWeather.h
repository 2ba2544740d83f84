#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * One day's weather as the weather service answers it: the first `Weather` element of a UTF-8
 * XML reply with its children city, savedate_weather, status1/2 (day/night weather),
 * temperature1/2, direction1, power1, direction2, power2. lines() gives the five lines of a
 * daily weather file; dateKey() the eight digits of its file name. A plain value.
 */
struct DailyWeather
{
    QString city;
    QString saveDate; // savedate_weather, e.g. "2025-03-14"
    QString status1;
    QString status2;
    QString temperature1;
    QString temperature2;
    QString direction1;
    QString power1;
    QString direction2;
    QString power2;

    QStringList lines() const;
    // saveDate trimmed and without "-"; hasValidDate() says whether that is a real yyyyMMdd date
    // (the key names a file, so nothing else is ever used).
    QString dateKey() const;
    bool hasValidDate() const;

    // False with a reason for malformed XML or a reply without `Weather`.
    static bool fromReply(const QByteArray &xml, DailyWeather *out, QString *error);
};

} // namespace tessel
