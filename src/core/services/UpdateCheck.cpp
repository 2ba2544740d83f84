/*
 * Wraps one bounded HTTP fetch and turns its body into an update answer: start() keeps the local
 * version and starts the fetch, and onFinished() either emits failed() with a short reason or
 * emits finished() with the answer parsed against that version.
 */
#include "core/services/UpdateCheck.h"

namespace tessel {

UpdateCheck::UpdateCheck(QObject *parent) : QObject(parent), m_get(new BoundedGet(this))
{
    m_get->setTimeout(DefaultTimeoutMs);
    m_get->setMaxBytes(DefaultMaxBytes);
    connect(m_get, &BoundedGet::finished, this, &UpdateCheck::onFinished);
}

UpdateCheck::~UpdateCheck() = default;

bool UpdateCheck::start(const QString &address, const QString &localVersion)
{
    if (address.trimmed().isEmpty())
        return false;
    m_localVersion = localVersion;
    return m_get->start(QUrl(address.trimmed()));
}

void UpdateCheck::onFinished(bool ok, const QByteArray &body, BoundedGet::Failure failure,
                             const QString &reason)
{
    if (!ok) {
        // A size-limit failure gets this fixed reason in place of the byte count that the fetch
        // gives.
        emit failed(failure == BoundedGet::Failure::TooLarge ? QStringLiteral("answer too large") : reason);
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
