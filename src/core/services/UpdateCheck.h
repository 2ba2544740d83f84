#pragma once

#include "core/services/UpdateNotice.h"
#include "core/shell/BoundedGet.h"

#include <QObject>

namespace tessel {

/**
 * Fetches the update server's answer over HTTP and parses it. The body is read as text only,
 * never run; the request gives up after the timeout and when the body grows beyond the size
 * limit. One check at a time: a start() while one runs replaces it. finished() reports the
 * parsed answer; failed() reports why nothing came (the GUI ignores it).
 */
class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 10000;
    static constexpr qint64 DefaultMaxBytes = 64 * 1024;

    explicit UpdateCheck(QObject *parent = nullptr);
    ~UpdateCheck() override;

    void setTimeout(int milliseconds) { m_get->setTimeout(milliseconds); }
    void setMaxBytes(qint64 bytes) { m_get->setMaxBytes(bytes); }
    // An empty address does nothing and returns false.
    bool start(const QString &address, const QString &localVersion);
    bool isRunning() const { return m_get->isRunning(); }

signals:
    void finished(const tessel::UpdateNotice::Answer &answer);
    void failed(const QString &reason);

private:
    void onFinished(bool ok, const QByteArray &body, BoundedGet::Failure failure, const QString &reason);

    BoundedGet *m_get = nullptr;
    QString m_localVersion;
};

} // namespace tessel
