/*
 * Handles one WebClientSocket at a time for the update request. Request drops any earlier
 * connection, creates a new one and wires its signals. Once connected, the fixed request for
 * /tarvo/version.txt is sent, and every received part goes to the subclass's OnReceiveData. When
 * the connection ends it is released, its read counts are added to the running totals, and
 * connectionReleased is emitted.
 */
#include "update/WebSocketClient.h"

#include <algorithm>

QByteArray UpdateRequestText(const QString &hostLine)
{
    return QByteArrayLiteral("GET /tarvo/version.txt HTTP/1.0\r\n"
                             "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                             "application/vnd.ms-excel, application/msword, "
                             "application/vnd.ms-powerpoint, */*\r\n"
                             "Accept-Language: en-us\r\n"
                             "Accept-Encoding: gzip, deflate\r\n"
                             "User-Agent: Mozilla/4.0\r\n"
                             "Host: ")
        + hostLine.toUpper().toLatin1() + QByteArrayLiteral("\r\n\r\n\r\n");
}

WebSocketClient::WebSocketClient(QObject *parent)
    : QObject(parent)
{ }

WebSocketClient::~WebSocketClient()
{
    // Aborts the socket; as a Qt child, the object itself is deleted together with this one.
    if (m_connection)
        m_connection->release();
}

void WebSocketClient::Request(const UpdateServer &server)
{
    // Releasing first adds the old connection's counts to m_pastReads before it is replaced.
    release();
    m_server = server;
    auto *connection = new WebClientSocket(this);
    m_connection = connection;
    connect(connection, &WebClientSocket::connected, this, &WebSocketClient::OnConnected);
    connect(connection, &WebClientSocket::disconnected, this, &WebSocketClient::OnDisconnected);
    connect(connection, &WebClientSocket::dataReceived, this, &WebSocketClient::OnReceiveData);
    connection->connectTo(server.name, server.port);
}

namespace {

WebClientSocket::Reads added(WebClientSocket::Reads sum, const WebClientSocket::Reads &more)
{
    sum.bytes += more.bytes;
    sum.largestPart = std::max(sum.largestPart, more.largestPart);
    return sum;
}

} // namespace

WebClientSocket::Reads WebSocketClient::reads() const
{
    // The open connection's counts are not yet in m_pastReads, so they are added here.
    return m_connection ? added(m_pastReads, m_connection->reads()) : m_pastReads;
}

void WebSocketClient::OnConnected()
{
    if (m_connection)
        m_connection->Send(UpdateRequestText(m_server.authority()));
}

void WebSocketClient::OnDisconnected()
{
    // Once released, a later report from the old socket is ignored.
    if (!m_connection)
        return;
    release();
    Q_EMIT connectionReleased();
}

// The socket may be reporting right now: it goes when control returns to
// the event loop.
void WebSocketClient::release()
{
    if (!m_connection)
        return;
    // Saved before the socket is let go, so reads() still includes its counts.
    m_pastReads = added(m_pastReads, m_connection->reads());
    disconnect(m_connection, nullptr, this, nullptr);
    m_connection->release();
    m_connection->deleteLater();
    m_connection = nullptr;
}
