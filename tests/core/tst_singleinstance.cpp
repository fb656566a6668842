/*
 * Tests the single-instance handshake. The first instance to take the lock in a runtime folder
 * listens on a local socket. A later start sends it the argument list and waits until the first
 * instance has handled it. HandOverThread plays the later start on its own thread, so the test's
 * event loop can serve the first instance, whose argumentsReceived signal the tests record. The
 * cases cover long and unusual arguments, a peer kept waiting while the handler runs, forty
 * hand-overs at once, malformed frames sent over a raw socket, a lock with no listener, a lock
 * freed mid-wait, and cleanup after stop() or a crash.
 */
#include "common/SingleInstance.h"

#include "DoubleQuotes.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <atomic>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Runs a hand-over on a thread of its own, as a second process would, while
// the test's event loop serves the first instance.
class HandOverThread final : public QThread
{
public:
    // waitMs bounds how long handOver() waits, 3000 ms unless given.
    HandOverThread(QString runtimeDir, QStringList arguments, int waitMs = 3000)
        : m_runtimeDir(std::move(runtimeDir))
        , m_arguments(std::move(arguments))
        , m_waitMs(waitMs)
    { }
    // Written on the worker thread and read by the test after wait() or isFinished(). It holds a
    // HandOver value as int, and -1 means run() has not set it yet.
    std::atomic<int> result { -1 };

protected:
    // Tries to become first before handing over. If no instance holds the lock it reports
    // BecameFirst and calls stop(), so the lock and socket do not outlive the thread.
    void run() override
    {
        SingleInstance second(m_runtimeDir, u"Tarvo"_s, u"TarvoWnd"_s);
        if (second.tryBecomeFirst()) {
            result = int(SingleInstance::HandOver::BecameFirst);
            second.stop();
            return;
        }
        result = int(second.handOver(m_arguments, m_waitMs));
    }

private:
    QString m_runtimeDir;
    QStringList m_arguments;
    int m_waitMs;
};

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondStartHandsOverAndWaitsForTheHandling()
    {
        QTemporaryDir runtime;
        SingleInstance first(runtime.path(), u"Tarvo"_s, u"TarvoWnd"_s);
        QVERIFY(first.tryBecomeFirst());
        // An empty listen error means the server is up and a peer can connect.
        QVERIFY(first.listenError().isEmpty());

        QList<QStringList> handled;
        connect(&first, &SingleInstance::argumentsReceived, this,
            [&](const QStringList &arguments) { handled << arguments; });

        // Arguments much longer than a small fixed buffer arrive whole, each
        // one with its blanks, quotes and line breaks, empty ones too.
        const QStringList arguments { dq(u"/ADDRAR:'") + QString(5000, u'x') + u".rar\""_s,
            u"/DESTINATION:/out/a b\n/ADDDIR:/etc"_s, QString(), dq(u"' /TOTRAY"), u"ä€"_s };
        HandOverThread second(runtime.path(), arguments);
        second.start();
        // Waiting spins the event loop, which is what lets the first instance read the peer's
        // frame and emit the signal.
        QTRY_COMPARE(handled.size(), 1);
        QVERIFY(second.wait(10000));
        QCOMPARE(second.result.load(), int(SingleInstance::HandOver::Handled));
        // Compared whole, so the empty argument, the embedded line break, the quotes and the
        // non-ASCII text must all survive unchanged and in order.
        QCOMPARE(handled.first(), arguments);
    }

    void peerWaitsWhileTheTailIsBeingHandled()
    {
        QTemporaryDir runtime;
        SingleInstance first(runtime.path(), u"Tarvo"_s, u"TarvoWnd"_s);
        QVERIFY(first.tryBecomeFirst());

        HandOverThread *second = nullptr;
        // Starts true so the check also fails if the handler never runs.
        bool finishedDuringHandling = true;
        connect(&first, &SingleInstance::argumentsReceived, this, [&](const QStringList &) {
            // A question the user answers later: the peer must still be waiting.
            QTest::qWait(500);
            // Had handOver() returned before the handler finished, the thread would already be
            // done at this point, 500 ms in.
            finishedDuringHandling = second->isFinished();
        });
        HandOverThread thread(runtime.path(), { u"/ADDDIR:/x"_s });
        second = &thread;
        thread.start();
        QTRY_VERIFY(thread.isFinished());
        QVERIFY(!finishedDuringHandling);
        QCOMPARE(thread.result.load(), int(SingleInstance::HandOver::Handled));
    }

    void manySecondStartsAtOnceAreEachHandledOnce()
    {
        QTemporaryDir runtime;
        SingleInstance first(runtime.path(), u"Tarvo"_s, u"TarvoWnd"_s);
        QVERIFY(first.tryBecomeFirst());
        QStringList handled;
        connect(&first, &SingleInstance::argumentsReceived, this,
            [&](const QStringList &arguments) { handled << arguments.join(u'|'); });

        std::vector<std::unique_ptr<HandOverThread>> threads;
        QStringList sent;
        // Forty peers at once, each with a distinct archive name, so a lost or repeated delivery
        // changes the sorted list.
        for (int i = 0; i < 40; ++i) {
            const QStringList arguments { u"/ADDRAR:/in/%1.rar"_s.arg(i), u"/TOTRAY"_s };
            sent << arguments.join(u'|');
            threads.push_back(std::make_unique<HandOverThread>(runtime.path(), arguments));
            threads.back()->start();
        }
        for (auto &thread : threads) {
            QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 20000);
            QCOMPARE(thread->result.load(), int(SingleInstance::HandOver::Handled));
        }
        // Sorted because arrival order across threads is not fixed. Equal lists mean each
        // hand-over was delivered exactly once.
        handled.sort();
        sent.sort();
        QCOMPARE(handled, sent);
    }

    // A peer's frame is read only when its lengths add up; nothing of a
    // broken one is acted on, and the next peer is served as usual.
    void brokenFramesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("frame");
        // Four-byte big-endian signed integer, the encoding the frame uses for its length, its
        // count and each argument length.
        const auto number = [](qint32 value) {
            QByteArray bytes(4, Qt::Uninitialized);
            qToBigEndian<qint32>(value, bytes.data());
            return bytes;
        };
        // One byte over the limit must be refused before any of the frame is read.
        QTest::newRow("frame longer than allowed")
            << number(SingleInstance::MaxHandOverBytes + 1) + number(0);
        QTest::newRow("negative frame length") << number(-4) + number(0);
        QTest::newRow("negative count") << number(4) + number(-1);
        // A frame of 8 bytes holds the count and only one 4-byte length, yet a count of 3 needs 12
        // bytes of lengths alone.
        QTest::newRow("more arguments than bytes") << number(8) + number(3) + number(0);
        // The frame's 10 bytes are 4 for the count, 4 for the length and 2 of text, so an argument
        // of 50 bytes runs past the end.
        QTest::newRow("argument past the frame's end")
            << number(10) + number(1) + number(50) + QByteArray("ab");
        QTest::newRow("negative argument length")
            << number(10) + number(1) + number(-2) + QByteArray("ab");
        // Same 10-byte frame, but an argument of length 1 uses one byte of "ab" and leaves one
        // over.
        QTest::newRow("bytes left over") << number(10) + number(1) + number(1) + QByteArray("ab");
        // A frame of 2 bytes is too short to hold a 4-byte count.
        QTest::newRow("no count") << number(2) + QByteArray("ab");
    }
    void brokenFramesAreRefused()
    {
        QFETCH(QByteArray, frame);
        QTemporaryDir runtime;
        SingleInstance first(runtime.path(), u"Tarvo"_s, u"TarvoWnd"_s);
        QVERIFY(first.tryBecomeFirst());
        QList<QStringList> handled;
        connect(&first, &SingleInstance::argumentsReceived, this,
            [&](const QStringList &arguments) { handled << arguments; });

        QLocalSocket peer;
        peer.connectToServer(first.serverPath());
        QVERIFY(peer.waitForConnected(5000));
        peer.write(frame);
        QVERIFY(peer.waitForBytesWritten(5000));
        // The first instance drops the connection without sending any reply bytes.
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(peer.readAll(), QByteArray());
        QVERIFY(handled.isEmpty());

        // A proper hand-over afterwards is served as usual, and it is the only thing handled.
        HandOverThread next(runtime.path(), { u"/ADDDIR:/x"_s });
        next.start();
        QTRY_VERIFY(next.isFinished());
        QCOMPARE(next.result.load(), int(SingleInstance::HandOver::Handled));
        QCOMPARE(handled, QList<QStringList> { { u"/ADDDIR:/x"_s } });
    }

    void lockHeldWithoutListenerGivesUpAfterTheWait()
    {
        QTemporaryDir runtime;
        // The same lock file name the instance below uses, held by a plain lock with no server
        // behind it.
        QLockFile foreignLock(runtime.filePath(u"Tarvo.lock"_s));
        QVERIFY(foreignLock.tryLock(0));

        SingleInstance second(runtime.path(), u"Tarvo"_s, u"TarvoWnd"_s);
        QVERIFY(!second.tryBecomeFirst());
        // With nothing listening, handOver() gives up after its 300 ms wait.
        QCOMPARE(second.handOver({ u"/ADDDIR:/x"_s }, 300), SingleInstance::HandOver::NoListener);
    }

    // The instance that ends stops listening first and lets go of the lock
    // last; a start in between waits and then takes over itself.
    void startDuringTheEndOfTheFirstBecomesFirst()
    {
        QTemporaryDir runtime;
        // Held through a pointer so the lock can be dropped partway through the test.
        auto ending = std::make_unique<QLockFile>(runtime.filePath(u"Tarvo.lock"_s));
        QVERIFY(ending->tryLock(0));

        HandOverThread second(runtime.path(), { u"/ADDDIR:/x"_s }, 5000);
        second.start();
        // Gives the thread time to find the lock held and start waiting, well inside its 5000 ms
        // limit, before the lock is dropped.
        QTest::qWait(300);
        ending.reset();
        QVERIFY(second.wait(10000));
        QCOMPARE(second.result.load(), int(SingleInstance::HandOver::BecameFirst));
    }

    void stoppedInstanceFreesTheLockAndTheSocket()
    {
        QTemporaryDir runtime;
        SingleInstance first(runtime.path(), u"Tarvo"_s, u"TarvoWnd"_s);
        QVERIFY(first.tryBecomeFirst());
        const QString socketPath = first.serverPath();
        // The server's socket exists as a file at serverPath().
        QVERIFY(QFileInfo::exists(socketPath));
        // Only this user may connect.
        QCOMPARE(QFileInfo(socketPath).permissions()
                & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
        first.stop();
        // stop() removes the socket file.
        QVERIFY(!QFileInfo::exists(socketPath));

        SingleInstance next(runtime.path(), u"Tarvo"_s, u"TarvoWnd"_s);
        // A new instance can take the lock, so stop() released it.
        QVERIFY(next.tryBecomeFirst());
    }

    void socketLeftByACrashIsReplaced()
    {
        QTemporaryDir runtime;
        // A plain file at the socket path, named from the server name and the user id, as a
        // crashed run would leave it.
        QFile stale(runtime.filePath(u"TarvoWnd-%1"_s.arg(::getuid())));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        SingleInstance first(runtime.path(), u"Tarvo"_s, u"TarvoWnd"_s);
        QVERIFY(first.tryBecomeFirst());
        // Listening still succeeds despite the leftover file, and any error is printed.
        QVERIFY2(first.listenError().isEmpty(), qUtf8Printable(first.listenError()));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
