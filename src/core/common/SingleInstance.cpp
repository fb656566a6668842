#include "common/SingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

#include <optional>

#include <unistd.h>

namespace {

constexpr char Handled = 'K';
constexpr int NumberBytes = 4;

void appendNumber(QByteArray &frame, qsizetype number)
{
    char bytes[NumberBytes];
    qToBigEndian<qint32>(qint32(number), bytes);
    frame.append(bytes, NumberBytes);
}

qint32 numberAt(const char *bytes)
{
    return qFromBigEndian<qint32>(bytes);
}

// The frame's length, then the number of arguments, then each argument as
// its length and its UTF-8 bytes: a blank, quote or line break inside an
// argument stays inside it.
QByteArray frameFor(const QStringList &arguments)
{
    QByteArray body;
    appendNumber(body, arguments.size());
    for (const QString &argument : arguments) {
        const QByteArray text = argument.toUtf8();
        appendNumber(body, text.size());
        body += text;
    }
    QByteArray frame;
    appendNumber(frame, body.size());
    return frame + body;
}

// The arguments of a frame's body; none when the lengths do not add up.
std::optional<QStringList> argumentsIn(const QByteArray &body)
{
    if (body.size() < NumberBytes)
        return std::nullopt;
    const qint32 count = numberAt(body.constData());
    qsizetype at = NumberBytes;
    if (count < 0 || count > (body.size() - at) / NumberBytes)
        return std::nullopt;
    QStringList arguments;
    for (qint32 i = 0; i < count; ++i) {
        if (body.size() - at < NumberBytes)
            return std::nullopt;
        const qint32 length = numberAt(body.constData() + at);
        at += NumberBytes;
        if (length < 0 || length > body.size() - at)
            return std::nullopt;
        arguments << QString::fromUtf8(body.constData() + at, length);
        at += length;
    }
    if (at != body.size())
        return std::nullopt;
    return arguments;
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
    if (socket->bytesAvailable() < NumberBytes)
        return;
    char header[NumberBytes];
    socket->peek(header, NumberBytes);
    const qint32 length = numberAt(header);
    if (length < 0 || length > MaxHandOverBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < NumberBytes + length)
        return;

    // One hand-over per connection: whatever follows it is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->skip(NumberBytes);
    const std::optional<QStringList> arguments = argumentsIn(socket->read(length));
    if (!arguments) {
        socket->abort();
        return;
    }
    Q_EMIT argumentsReceived(*arguments);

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

SingleInstance::HandOver SingleInstance::handOver(const QStringList &arguments, int waitMs)
{
    const QByteArray frame = frameFor(arguments);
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
