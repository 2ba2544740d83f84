#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace tessel {

/**
 * One HTTP(S) GET that cannot hang or flood the program: the whole request gives up after the
 * timeout (not just an idle gap), and the body is refused once it grows beyond the size limit.
 * Only http and https addresses are fetched. The body is handed over as bytes; nothing read from
 * the network is ever run. Asynchronous: start() returns at once and finished() reports once.
 * A start() while a request runs replaces it (the old one reports nothing).
 */
class BoundedGet : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 10000;
    static constexpr qint64 DefaultMaxBytes = 256 * 1024;

    enum class Failure { None, BadAddress, Network, Timeout, TooLarge };

    explicit BoundedGet(QObject *parent = nullptr);
    ~BoundedGet() override;

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    int timeout() const { return m_timeoutMs; }
    qint64 maxBytes() const { return m_maxBytes; }

    // False (and nothing reported) for an empty, invalid or non-http(s) address.
    bool start(const QUrl &url);
    // Stops a running request without reporting it.
    void abort();
    bool isRunning() const { return !m_reply.isNull(); }

    static bool isFetchable(const QUrl &url);

signals:
    // ok with the body, or the failure and a short reason.
    void finished(bool ok, const QByteArray &body, tessel::BoundedGet::Failure failure,
                  const QString &reason);

private:
    void onFinished();
    void drop();

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_body;
    Failure m_abortReason = Failure::None;
    int m_timeoutMs = DefaultTimeoutMs;
    qint64 m_maxBytes = DefaultMaxBytes;
};

} // namespace tessel
