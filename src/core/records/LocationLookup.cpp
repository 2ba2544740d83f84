/*
 * Fetches an IP-location page through a BoundedGet child and reduces its text to a city name. The
 * connection made in the constructor turns each BoundedGet finish into exactly one finished()
 * signal.
 */
#include "core/records/LocationLookup.h"

#include <QStringDecoder>

namespace tessel {

LocationLookup::LocationLookup(QObject *parent) : QObject(parent), m_get(new BoundedGet(this))
{
    connect(m_get, &BoundedGet::finished, this,
            [this](bool ok, const QByteArray &body, BoundedGet::Failure, const QString &) {
                // A failed request and a blank page both give answered=false. A page without the
                // marker or without "市" still counts as answered, with an empty city.
                const QString page = ok ? decodePage(body) : QString();
                emit finished(!page.trimmed().isEmpty(), cityFromPage(page));
            });
}

bool LocationLookup::start(const QString &address)
{
    return !address.trimmed().isEmpty() && m_get->start(QUrl(address.trimmed()));
}

QString LocationLookup::cityFromPage(const QString &page)
{
    const qsizetype marker = page.indexOf(Marker);
    if (marker < 0)
        return {};
    // For example, "来自：广东省深圳市 电信" becomes "广东省深圳市 电信" once the marker is cut off. Cutting through
    // "省" leaves "深圳市 电信", and the text before "市" gives "深圳".
    QString text = page.mid(marker, 254).mid(Marker.size());
    const qsizetype province = text.indexOf(u'省');
    if (province >= 0)
        text = text.mid(province + 1);
    const qsizetype city = text.indexOf(u'市');
    if (city < 0)
        return {};
    return text.left(city).trimmed();
}

QString LocationLookup::decodePage(const QByteArray &body)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    // hasError is checked after the whole body has been decoded, so one bad byte anywhere sends
    // the page to GB18030.
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    return gbk.decode(body);
}

} // namespace tessel
