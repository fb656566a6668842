#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalSocket;

// One running instance per user. The first start holds a lock file and
// listens on a local socket that only this user can reach; a later start
// sends its arguments there and returns once the running instance has
// handled them.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    enum class HandOver { Handled, BecameFirst, NoListener };

    // lockName names the instance lock ("Tarvo"), serverName the hand-over
    // socket ("TarvoWnd"); both live in the per-user runtime folder.
    SingleInstance(const QString &runtimeDir, const QString &lockName, const QString &serverName,
        QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts listening when no other instance holds it.
    // An instance that holds the lock but cannot listen runs all the same;
    // later starts then cannot hand over (listenError() says why).
    bool tryBecomeFirst();
    bool isFirst() const { return m_isFirst; }
    QString listenError() const { return m_listenError; }

    // A second start: hands the arguments over, each one whole. When the
    // lock holder is ending (it no longer listens), waits up to waitMs for it
    // to go and then becomes the first instance itself.
    HandOver handOver(const QStringList &arguments, int waitMs = 3000);

    // Stops listening before the lock is let go, so no hand-over is lost to
    // an instance that is ending.
    void stop();

    QString serverPath() const { return m_serverPath; }

    // Largest hand-over accepted from a peer; a longer one is refused whole.
    static constexpr qint32 MaxHandOverBytes = 16 * 1024 * 1024;

Q_SIGNALS:
    // Emitted for every hand-over; the peer is answered after the connected
    // slots return, so it waits for them, questions included.
    void argumentsReceived(const QStringList &arguments);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);
    bool sendAndWait(const QByteArray &frame);

    QLockFile m_lock;
    QString m_serverPath;
    QString m_listenError;
    bool m_isFirst = false;
    std::unique_ptr<QLocalServer> m_server;
};
