#pragma once

#include "update/UpdateServer.h"
#include "update/WebClientSocket.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

// Asks a web server for a file over one connection at a time and hands
// what comes back, part by part, to OnReceiveData. A failed connection is
// released without a word.
class WebSocketClient : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebSocketClient)

public:
    explicit WebSocketClient(QObject *parent = nullptr);
    ~WebSocketClient() override;

    // Replaces the current connection with one to the server, which is
    // asked for the version file once connected.
    void Request(const UpdateServer &server);

    bool hasConnection() const { return !m_connection.isNull(); }
    // What every connection so far has read, and the most one readable
    // notification held.
    WebClientSocket::Reads reads() const;

Q_SIGNALS:
    // The connection failed or ended and is gone.
    void connectionReleased();

protected:
    virtual void OnReceiveData(const QByteArray &text) = 0;

private:
    void OnConnected();
    void OnDisconnected();
    void release();

    QPointer<WebClientSocket> m_connection;
    UpdateServer m_server;
    WebClientSocket::Reads m_pastReads;
};

// The request's bytes: six header lines, an empty line and one more line end.
QByteArray UpdateRequestText(const QString &hostLine);
