/*
 * Serves canned HTTP replies from a worker thread. The worker owns the QTcpServer and its event
 * loop and writes the chosen port back to the owner. The constructor blocks on the ready semaphore
 * until listening has begun. Each connection buffers bytes until the end of the headers, records
 * the request target under the owner's mutex, asks the handler for a reply, and answers after the
 * reply's delay before closing. The destructor stops the loop and joins the thread.
 */
#include "support/LocalHttpServer.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace tessel::test {

class LocalHttpServer::Worker : public QThread
{
public:
    explicit Worker(LocalHttpServer &owner) : m_owner(owner) {}
    QSemaphore ready;

protected:
    void run() override
    {
        QTcpServer server;
        // No port is given, so the system picks one. It is stored before ready.release(), so url()
        // is valid once the constructor returns.
        server.listen(QHostAddress::LocalHost);
        m_owner.m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    // Any request body is ignored. Only the request line is parsed: "GET /x
                    // HTTP/1.1", split on spaces, gives element 1, "/x".
                    if (!buffer->contains("\r\n\r\n") || buffer->isEmpty())
                        return;
                    const QByteArray target = buffer->left(buffer->indexOf("\r\n")).split(' ').value(1);
                    buffer->clear();
                    {
                        QMutexLocker lock(&m_owner.m_mutex);
                        m_owner.m_requests << target;
                    }
                    // The handler runs here, in the server thread, outside the mutex.
                    const Reply reply = m_owner.m_handler(target);
                    QTimer::singleShot(reply.delayMs, socket, [socket, reply] {
                        QByteArray head =
                            "HTTP/1.1 " + QByteArray::number(reply.status) +
                            (reply.status == 200 ? " OK" : " Error") +
                            "\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n";
                        if (reply.announceLength)
                            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
                        socket->write(head + "\r\n" + reply.body);
                        socket->disconnectFromHost();
                    });
                });
                // Each socket deletes itself once the peer or the reply closes it.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        ready.release();
        exec();
    }

private:
    LocalHttpServer &m_owner;
};

LocalHttpServer::LocalHttpServer(Handler handler) : m_handler(std::move(handler)), m_worker(new Worker(*this))
{
    m_worker->start();
    m_worker->ready.acquire();
}

LocalHttpServer::~LocalHttpServer()
{
    m_worker->quit();
    m_worker->wait();
    delete m_worker;
}

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path;
}

QList<QByteArray> LocalHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

} // namespace tessel::test
