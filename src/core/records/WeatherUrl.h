#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tessel {

/**
 * The address of one day's weather: the service's format text with its two arguments, the city
 * and the day index (0 = today .. 4). The format text comes from the network, so it is never
 * given to a printf-like formatter: expand() understands exactly "%s", "%d", "%u", an argument
 * index ("%0:s", "%1:d") and "%%", and refuses anything else. The city goes in percent-encoded
 * byte by byte in GBK: every byte except ASCII letters, digits and "-._~", which covers the
 * control bytes, the bytes from 0x80 up, blank, "#", "%", "*", "+", "<" and ">" that the
 * service expects encoded, and keeps a city text from adding parameters or path segments.
 * Stateless.
 */
class WeatherUrl
{
public:
    static QByteArray encodeCity(const QString &city);
    // False with a reason for a format text it does not understand or an address that is not
    // http(s).
    static bool expand(const QString &format, const QString &city, int day, QUrl *url,
                       QString *error = nullptr);
};

} // namespace tessel
