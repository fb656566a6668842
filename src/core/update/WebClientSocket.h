#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>

// One connection to a web server, on the main thread: sends a request in
// pieces of 256 bytes once connected and hands on what arrives, read in
// pieces of 256 bytes, one part per readable notification. Only a few
// kilobytes wait in its buffer; the rest stays with the system until read.
class WebClientSocket final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebClientSocket)

public:
    static constexpr qint64 ChunkSize = 256;
    static constexpr qint64 ReadBufferSize = 16 * ChunkSize;
    // The part handed on when a read failed; it holds no version.
    static inline const QByteArray SocketErrorText = QByteArrayLiteral("SOCKETERROR!");

    explicit WebClientSocket(QObject *parent = nullptr);

    // Starts connecting without waiting; the name is resolved meanwhile.
    void connectTo(const QString &host, quint16 port);
    void Send(const QByteArray &request);
    // Ends the connection at once; nothing more is reported.
    void release();

    // What was read so far, and the most one readable notification held.
    struct Reads
    {
        qint64 bytes = 0;
        qsizetype largestPart = 0;
    };
    const Reads &reads() const { return m_reads; }

Q_SIGNALS:
    void connected();
    void dataReceived(const QByteArray &part);
    // The connection failed, or it ended; reported once.
    void disconnected();

private:
    void sendChunks();
    void receive();
    void end();

    QTcpSocket *m_socket;
    QByteArray m_outgoing;
    qsizetype m_sent = 0;
    Reads m_reads;
    bool m_ended = false;
};
