#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tessel {

/**
 * The endpoint through which another process of the same user hands a running program a file
 * to open. One local socket per user; the sender writes the path as one UTF-8 line. Only a
 * plain path (one line, no control characters, at most MaxPathBytes) from a peer of the same
 * user is accepted; anything else is dropped. The program does not enforce a single instance:
 * when another instance already listens, listen() takes over the name.
 */
class OpenRequestServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxPathBytes = 4096;

    explicit OpenRequestServer(QObject *parent = nullptr);
    ~OpenRequestServer() override;

    // The endpoint name of the current user.
    static QString defaultName();
    bool listen(const QString &name = defaultName());
    QString fullServerName() const;
    QString errorString() const { return m_error; }

    // Sends one path to the endpoint and waits until it was written; false when no program
    // listens or the path is not acceptable.
    static bool send(const QString &path, const QString &name = defaultName(), int timeoutMs = 3000);
    static bool isAcceptablePath(const QString &path);

signals:
    void openRequested(const QString &path);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QString m_error;
};

} // namespace tessel
