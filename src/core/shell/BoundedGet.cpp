/*
 * Runs one GET at a time, limited in time and size, over its own network manager. start() connects
 * the reply's handlers and arms a single-shot deadline; those handlers only record a failure
 * reason and abort, and onFinished() alone turns the reply into the one finished() report. drop()
 * detaches a reply first, so a replaced or aborted request never reports.
 */
#include "core/shell/BoundedGet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tessel {

BoundedGet::BoundedGet(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_deadline.setSingleShot(true);
    // The deadline covers the whole request, while the transfer timeout set on the request only
    // catches idle gaps.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_reply) {
            m_abortReason = Failure::Timeout;
            m_reply->abort();
        }
    });
}

BoundedGet::~BoundedGet()
{
    drop();
}

bool BoundedGet::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

bool BoundedGet::start(const QUrl &url)
{
    if (!isFetchable(url))
        return false;
    // Any earlier reply is detached before the new one starts, so it cannot touch this request's
    // state.
    drop();
    m_body.clear();
    m_abortReason = Failure::None;
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Redirects are followed only when they do not lead from https to http, and at most three
    // times.
    request.setMaximumRedirectsAllowed(3);
    m_reply = m_network->get(request);
    // Reading as the bytes come keeps the buffer bounded even when the server sends no length.
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (!m_reply)
            return;
        // Reading at most one byte past the limit is enough to detect an oversize body: with the
        // 262144-byte limit and 262000 bytes held, only 145 more are read, and a total of 262145
        // trips the check.
        m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
        if (m_body.size() > m_maxBytes) {
            m_abortReason = Failure::TooLarge;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!m_reply)
            return;
        // A missing Content-Length reads as 0 and passes here; the readyRead check still applies.
        const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > m_maxBytes) {
            m_abortReason = Failure::TooLarge;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &BoundedGet::onFinished);
    m_deadline.start(m_timeoutMs);
    return true;
}

void BoundedGet::abort()
{
    drop();
}

void BoundedGet::drop()
{
    m_deadline.stop();
    // m_reply is cleared and the reply disconnected before abort(), so a finished signal raised by
    // abort() reaches no handler here.
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void BoundedGet::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    m_deadline.stop();
    reply->disconnect(this);
    reply->deleteLater();
    if (m_abortReason == Failure::None && reply->error() == QNetworkReply::NoError) {
        m_body += reply->read(m_maxBytes + 1 - m_body.size());
        if (m_body.size() > m_maxBytes)
            m_abortReason = Failure::TooLarge;
    }
    switch (m_abortReason) {
    case Failure::Timeout:
        emit finished(false, {}, Failure::Timeout,
                      QStringLiteral("no answer within %1 s").arg(m_timeoutMs / 1000.0));
        return;
    case Failure::TooLarge:
        emit finished(false, {}, Failure::TooLarge,
                      QStringLiteral("answer larger than %1 bytes").arg(m_maxBytes));
        return;
    default:
        break;
    }
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError) {
        emit finished(false, {}, Failure::Timeout, reply->errorString());
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        emit finished(false, {}, Failure::Network, reply->errorString());
        return;
    }
    const QByteArray body = m_body;
    m_body.clear();
    emit finished(true, body, Failure::None, {});
}

} // namespace tessel
