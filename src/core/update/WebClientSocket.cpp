/*
 * Wraps one QTcpSocket. Send writes the request in 256-byte pieces, and receive drains what is
 * readable in 256-byte reads and emits it as one part. end reports a close or error once, after
 * handing on what is still buffered. release cuts the signal connections before aborting, so
 * nothing is emitted afterwards.
 */
#include "update/WebClientSocket.h"

#include <algorithm>

WebClientSocket::WebClientSocket(QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
    // Caps Qt's buffer at 4096 bytes; anything more stays with the system until read.
    m_socket->setReadBufferSize(ReadBufferSize);
    connect(m_socket, &QTcpSocket::connected, this, &WebClientSocket::connected);
    connect(m_socket, &QTcpSocket::readyRead, this, &WebClientSocket::receive);
    connect(m_socket, &QTcpSocket::disconnected, this, &WebClientSocket::end);
    // A close and an error both lead to end, which m_ended limits to one report.
    connect(m_socket, &QTcpSocket::errorOccurred, this, &WebClientSocket::end);
}

void WebClientSocket::connectTo(const QString &host, quint16 port)
{
    m_socket->connectToHost(host, port);
}

void WebClientSocket::Send(const QByteArray &request)
{
    m_outgoing = request;
    m_sent = 0;
    sendChunks();
}

void WebClientSocket::sendChunks()
{
    while (m_sent < m_outgoing.size()) {
        const qsizetype length = std::min<qsizetype>(ChunkSize, m_outgoing.size() - m_sent);
        const qint64 accepted = m_socket->write(m_outgoing.constData() + m_sent, length);
        // When a write fails, the rest of the request stays unsent and nothing retries it.
        if (accepted < 0)
            return;
        m_sent += accepted;
    }
}

void WebClientSocket::receive()
{
    QByteArray collected;
    char piece[ChunkSize];
    for (;;) {
        const qint64 length = m_socket->read(piece, ChunkSize);
        if (length < 0) {
            // Reading past the end of what a closed connection delivered
            // is no failure.
            if (m_socket->error() != QAbstractSocket::RemoteHostClosedError)
                collected = SocketErrorText;
            break;
        }
        collected.append(piece, length);
        // A short read means the buffer is empty. Example: 600 bytes read as 256, 256 and 88; 512
        // bytes read as 256, 256 and 0.
        if (length < ChunkSize)
            break;
    }
    if (collected != SocketErrorText)
        m_reads.bytes += collected.size();
    m_reads.largestPart = std::max(m_reads.largestPart, collected.size());
    // Everything from the first NUL byte on is dropped: "1.0\0xx" becomes "1.0".
    const qsizetype zero = collected.indexOf('\0');
    if (zero >= 0)
        collected.truncate(zero);
    // A part left empty, as after a NUL at its start, is not handed on.
    if (!collected.isEmpty())
        Q_EMIT dataReceived(collected);
}

// Hands on what is still buffered before reporting the end.
void WebClientSocket::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // Data that arrived together with the close would otherwise never be handed on.
    if (m_socket->bytesAvailable() > 0)
        receive();
    Q_EMIT disconnected();
}

void WebClientSocket::release()
{
    m_ended = true;
    // Disconnected first, so signals that abort raises cannot reach end.
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
}
