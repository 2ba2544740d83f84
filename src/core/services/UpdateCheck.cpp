#include "core/services/UpdateCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tessel {

UpdateCheck::UpdateCheck(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

UpdateCheck::~UpdateCheck()
{
    if (m_reply)
        m_reply->abort();
}

bool UpdateCheck::start(const QString &address, const QString &localVersion)
{
    const QUrl url(address.trimmed());
    if (address.trimmed().isEmpty() || !url.isValid())
        return false;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_localVersion = localVersion;
    m_tooLarge = false;
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > m_maxBytes || total > m_maxBytes) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::onFinished);
    return true;
}

void UpdateCheck::onFinished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    if (m_tooLarge) {
        emit failed(QStringLiteral("answer too large"));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        emit failed(reply->errorString());
        return;
    }
    const QByteArray body = reply->read(m_maxBytes + 1);
    if (body.size() > m_maxBytes) {
        emit failed(QStringLiteral("answer too large"));
        return;
    }
    const QString text = QString::fromUtf8(body);
    if (text.isEmpty()) {
        emit failed(QStringLiteral("empty answer"));
        return;
    }
    const UpdateNotice::Answer answer = UpdateNotice::parseAnswer(text, m_localVersion);
    if (!answer.valid) {
        emit failed(QStringLiteral("answer without separator"));
        return;
    }
    emit finished(answer);
}

} // namespace tessel
