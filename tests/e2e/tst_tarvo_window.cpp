#include "TarvoHome.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

// Tarvo with its window, on the offscreen platform: later starts hand their
// command lines to it as they do to a headless one.
class TestTarvoWindow : public QObject
{
    Q_OBJECT

private:
    TarvoHome m_home;

    QString path(const QString &relative) const { return m_home.path(relative); }

    QString logText() const
    {
        QFile log(path(u"state/Tarvo/Tarvo.log"_s));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    void startWindowed(QProcess &process)
    {
        QProcessEnvironment env = m_home.environment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([] { ::setsid(); });
        process.start(QStringLiteral(TARVO_BIN_DIR "/tarvo"), {});
        process.closeWriteChannel();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_home.reset());
        QVERIFY(m_home.writeSettings("LogLevel=2\n"));
    }

    // An archive handed over is extracted by the window's queue; a folder
    // handed over fills the found list, where nothing is extracted until
    // the user picks it. SIGTERM then ends the window's Tarvo with 0.
    void laterStartsReachTheWindow()
    {
        QVERIFY(m_home.copyFixture(u"zip/plain.zip"_s, u"in/zip/plain.zip"_s));
        for (const QString &ext : { u"rar"_s, u"r00"_s, u"r01"_s })
            QVERIFY(
                m_home.copyFixture(u"rar3/rar3-old."_s + ext, u"in/tree/old/rar3-old."_s + ext));

        QProcess window;
        startWindowed(window);
        QVERIFY(window.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_home.listening(u"TarvoWnd"_s), 20000);

        QProcess second;
        QCOMPARE(m_home.run(second,
                     { u"/ADDRAR:"_s + path(u"in/zip/plain.zip"_s),
                         u"/DESTINATION:"_s + path(u"out/zip/"_s) }),
            0);
        QVERIFY2(second.readAll().isEmpty(), "a later start shows nothing");
        // The inner archive's job too: a stop with work left ends with 3.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(u"out/zip/sub/packed.txt"_s)), 30000);
        QVERIFY(QFile::exists(path(u"out/zip/docs/readme.txt"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(u"pack.zip is finished unpacking..."_s), 20000);

        QCOMPARE(m_home.run(second, { u"/ADDDIR:"_s + path(u"in/tree"_s) }), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            logText().contains(
                QFileInfo(path(u"in/tree"_s)).canonicalFilePath() + u" contained 1 archives"_s),
            20000);
        QVERIFY(!QFile::exists(path(u"in/tree/old/vols/bigfile.txt"_s)));

        QCOMPARE(window.state(), QProcess::Running);
        ::kill(pid_t(window.processId()), SIGTERM);
        QVERIFY(window.waitForFinished(20000));
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QCOMPARE(window.exitCode(), 0);
        QVERIFY(logText().endsWith(u"\tInfo\tTarvo is ended\r\n"_s));
    }

    // At start-up the window's Tarvo asks the update host for its version.
    void startUpAsksTheUpdateHost()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QVERIFY(m_home.writeSettings(
            "LogLevel=2\nUpdateHost=127.0.0.1:" + QByteArray::number(server.serverPort()) + "\n"));

        QProcess window;
        startWindowed(window);
        QVERIFY(window.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 20000);
        QTcpSocket *peer = server.nextPendingConnection();
        QByteArray request;
        QTRY_VERIFY_WITH_TIMEOUT((request += peer->readAll()).endsWith("\r\n\r\n\r\n"), 20000);
        QVERIFY(request.startsWith("GET /tarvo/version.txt HTTP/1.0\r\n"));
        peer->disconnectFromHost();

        ::kill(pid_t(window.processId()), SIGTERM);
        QVERIFY(window.waitForFinished(20000));
        QCOMPARE(window.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTarvoWindow)
#include "tst_tarvo_window.moc"
