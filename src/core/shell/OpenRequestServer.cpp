/*
 * Accepts open-file requests over a per-user local socket. Each incoming connection is first
 * checked to come from the same user. It is then read until one '\n'-terminated line arrives,
 * after which the server disconnects it. The line is decoded as UTF-8 and, if isAcceptablePath
 * passes, emitted as openRequested. send() is the client side: it checks the path the same way and
 * writes it as one line.
 */
#include "core/shell/OpenRequestServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tessel {

namespace {

bool peerIsSameUser(QLocalSocket *socket)
{
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // SO_PEERCRED gives the user id of the process on the other end of the socket. If the query
    // fails, the peer is rejected.
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
#else
    // The socket itself is restricted to the user (UserAccessOption).
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

OpenRequestServer::OpenRequestServer(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    // Limits the socket file to the current user, which is the only barrier on platforms without a
    // peer check.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &OpenRequestServer::onNewConnection);
}

OpenRequestServer::~OpenRequestServer() = default;

QString OpenRequestServer::defaultName()
{
    // The home folder names the user on every platform without asking the system for it.
    const QByteArray hash =
        QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    // The first 16 hex characters of the SHA-1 of the home path. Different home folders give
    // different names, and the same user always gets the same one.
    return QStringLiteral("tessel-open-") + QString::fromLatin1(hash.left(16));
}

bool OpenRequestServer::listen(const QString &name)
{
    // Closing first lets listen() be called again with another name.
    m_server->close();
    if (m_server->listen(name))
        return true;
    // A name left behind by a crashed instance, or held by a running one: take it over.
    QLocalServer::removeServer(name);
    // Retried once after removing the name. If it still fails, the error is kept for
    // errorString().
    if (m_server->listen(name))
        return true;
    m_error = m_server->errorString();
    return false;
}

QString OpenRequestServer::fullServerName() const
{
    return m_server->fullServerName();
}

bool OpenRequestServer::isAcceptablePath(const QString &path)
{
    // The limit counts UTF-8 bytes, not characters, matching what the socket carries.
    if (path.trimmed().isEmpty() || path.toUtf8().size() > MaxPathBytes)
        return false;
    for (const QChar c : path)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

void OpenRequestServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Deletes the socket on disconnect in every case, whether the peer or this side ends the
        // connection.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Data can arrive before the readyRead connection exists, and no new signal comes for it,
        // so it is handled here.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void OpenRequestServer::onReadyRead(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        // A valid request is at most MaxPathBytes of path plus the '\n'. Anything larger without a
        // line break cannot become acceptable, so the connection is cut instead of buffering more.
        if (socket->bytesAvailable() > MaxPathBytes + 1)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(MaxPathBytes + 2);
    // Only one path is taken per connection. Anything the peer sends after the first line is
    // ignored.
    socket->disconnectFromServer();
    // A line cut off by the read limit has no '\n' and is dropped, not emitted truncated.
    if (!line.endsWith('\n'))
        return;
    const QString path = QString::fromUtf8(line.chopped(1));
    if (isAcceptablePath(path))
        emit openRequested(path);
}

bool OpenRequestServer::send(const QString &path, const QString &name, int timeoutMs)
{
    if (!isAcceptablePath(path))
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

} // namespace tessel
