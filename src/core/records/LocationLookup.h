#pragma once

#include "core/shell/BoundedGet.h"

#include <QObject>
#include <QString>

namespace tessel {

/**
 * Asks an IP-location page (a setting) which city the computer is in. The page's text from
 * "来自：" on (at most 254 characters) is read: the marker and everything up to its first "省"
 * go, and the part before the first "市" is the city. finished() says whether the page answered
 * and the city found (empty when none; the caller then uses its default city). The request has
 * the timeout and size limit of BoundedGet and never blocks.
 */
class LocationLookup : public QObject
{
    Q_OBJECT
public:
    static inline const QString Marker = QStringLiteral("来自：");

    explicit LocationLookup(QObject *parent = nullptr);

    void setTimeout(int milliseconds) { m_get->setTimeout(milliseconds); }
    // False (nothing reported) for an empty or non-http address.
    bool start(const QString &address);
    void cancel() { m_get->abort(); }
    bool isRunning() const { return m_get->isRunning(); }

    static QString cityFromPage(const QString &page);
    // UTF-8 when the bytes are valid UTF-8, else GB18030 (such pages are mostly GBK).
    static QString decodePage(const QByteArray &body);

signals:
    void finished(bool answered, const QString &city);

private:
    BoundedGet *m_get = nullptr;
};

} // namespace tessel
