#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <functional>

namespace tessel::test {

/**
 * A tiny HTTP/1.1 server on 127.0.0.1 that runs in a thread of its own, so a test may block (a
 * QProcess waiting for tessel-cli, a modal loop) while it answers. The handler maps a request
 * target ("/weather?city=...") to a reply; it runs in the server thread, so give it data that is
 * fixed before the server starts.
 */
class LocalHttpServer
{
public:
    struct Reply
    {
        QByteArray body;
        int status = 200;
        int delayMs = 0;            // wait this long before answering
        bool announceLength = true; // false: no Content-Length, the body ends with the connection
    };
    using Handler = std::function<Reply(const QByteArray &target)>;

    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path.
    QString url(const QString &path) const;
    // The request targets seen so far, in order.
    QList<QByteArray> requests() const;

private:
    class Worker;
    friend class Worker;

    Handler m_handler;
    Worker *m_worker = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<QByteArray> m_requests;
};

} // namespace tessel::test
