#include "common/SingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

#include <unistd.h>

namespace {

constexpr char Handled = 'K';
constexpr int HeaderBytes = 4;

QByteArray frameFor(const QString &tail)
{
    const QByteArray text = tail.toUtf8();
    QByteArray frame(HeaderBytes, Qt::Uninitialized);
    qToBigEndian<qint32>(qint32(text.size()), frame.data());
    return frame + text;
}

} // namespace

SingleInstance::SingleInstance(
    const QString &runtimeDir, const QString &lockName, const QString &serverName, QObject *parent)
    : QObject(parent)
    , m_lock(runtimeDir + u'/' + lockName + u".lock")
    , m_serverPath(runtimeDir + u'/' + serverName + u'-' + QString::number(::getuid()))
{
    // Only a lock whose process is gone counts as stale, never an old one.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    stop();
}

bool SingleInstance::tryBecomeFirst()
{
    if (m_isFirst)
        return true;
    if (!m_lock.tryLock(0))
        return false;
    m_isFirst = true;

    // We hold the lock, so a socket file left behind is from a crashed instance.
    QLocalServer::removeServer(m_serverPath);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(1024);
    if (!server->listen(m_serverPath)) {
        m_listenError = server->errorString();
        return true;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    m_server = std::move(server);
    return true;
}

void SingleInstance::stop()
{
    if (!m_isFirst)
        return;
    if (m_server) {
        m_server->close();
        // Peers whose text was not handled yet see the connection drop and
        // retry with the next instance.
        const auto sockets = m_server->findChildren<QLocalSocket *>();
        for (QLocalSocket *socket : sockets)
            socket->abort();
        m_server.reset();
    }
    m_lock.unlock();
    m_isFirst = false;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < HeaderBytes)
        return;
    char header[HeaderBytes];
    socket->peek(header, HeaderBytes);
    const qint32 length = qFromBigEndian<qint32>(header);
    if (length < 0 || length > MaxTailBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < HeaderBytes + length)
        return;

    // One tail per connection: whatever follows it is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->skip(HeaderBytes);
    const QString tail = QString::fromUtf8(socket->read(length));
    Q_EMIT commandLineReceived(tail);

    if (socket->state() == QLocalSocket::ConnectedState) {
        socket->write(&Handled, 1);
        socket->flush();
        socket->disconnectFromServer();
    }
}

bool SingleInstance::sendAndWait(const QByteArray &frame)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverPath);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(frame);
    if (!socket.waitForBytesWritten(5000))
        return false;
    // The running instance may be asking the user a question: wait as long
    // as the connection stands.
    while (socket.bytesAvailable() < 1) {
        if (socket.state() != QLocalSocket::ConnectedState)
            return false;
        socket.waitForReadyRead(1000);
    }
    char reply = 0;
    return socket.read(&reply, 1) == 1 && reply == Handled;
}

SingleInstance::HandOver SingleInstance::handOver(const QString &tail, int waitMs)
{
    const QByteArray frame = frameFor(tail);
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (sendAndWait(frame))
            return HandOver::Handled;
        if (tryBecomeFirst())
            return HandOver::BecameFirst;
        if (deadline.hasExpired())
            return HandOver::NoListener;
        QThread::msleep(50);
    }
}
