// Velmo with its window, on the offscreen platform: its first pass hands a
// complete set to a Tarvo that opens its window too, and later starts hand
// their folders to it.
#include "TarvoHome.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

class TestVelmoWindow : public QObject
{
    Q_OBJECT

private:
    TarvoHome m_home;

    QString path(const QString &relative) const { return m_home.path(relative); }

    QProcessEnvironment windowed() const
    {
        QProcessEnvironment env = m_home.environment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        return env;
    }

    void startWindowed(QProcess &process, const QStringList &arguments) const
    {
        process.setProcessEnvironment(windowed());
        process.setChildProcessModifier([] { ::setsid(); });
        process.start(QStringLiteral(TARVO_BIN_DIR "/velmo"), arguments);
        process.closeWriteChannel();
    }

    // A later start as a desktop makes it: its exit code, or -1 when it did
    // not end by itself.
    int laterStart(const QStringList &arguments, QByteArray *output) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        startWindowed(process, arguments);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        *output = process.readAll();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QByteArray watchLines(const QStringList &pairs) const
    {
        QByteArray lines;
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            lines
                += ("1\r\n"_L1 + path(pairs.at(i)) + "\r\n"_L1 + path(pairs.at(i + 1)) + "\r\n"_L1)
                       .toUtf8();
        return lines;
    }

    // The Tarvo that Velmo started keeps its window open: it is ended by the
    // process id its instance lock holds.
    void endTarvo() const
    {
        const QList<QByteArray> lock = read(u"runtime/Tarvo.lock"_s).split('\n');
        bool ok = false;
        const qint64 pid = lock.first().toLongLong(&ok);
        if (ok && pid > 0)
            ::kill(pid_t(pid), SIGTERM);
    }

private Q_SLOTS:
    void init() { QVERIFY(m_home.reset()); }

    void cleanup()
    {
        endTarvo();
        QTRY_VERIFY_WITH_TIMEOUT(!m_home.listening(u"TarvoWnd"_s), 30000);
    }

    void laterStartsReachTheWindow()
    {
        QVERIFY(m_home.copyFixtures(u"sfv/set1"_s, u"in/Show"_s));
        QVERIFY(m_home.write(u"config/Tarvo/dirs.cfg"_s, watchLines({ u"in"_s, u"out"_s })));
        QVERIFY(m_home.writeSettings("ConfirmationLevel=1\nHideToTray=1\n"));

        QProcess velmo;
        velmo.setProcessChannelMode(QProcess::MergedChannels);
        startWindowed(velmo, {});
        QVERIFY(velmo.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_home.listening(u"VelmoWnd"_s), 20000);

        // The first pass runs at once; the Tarvo it starts has a window.
        QByteArray shown;
        QTRY_VERIFY_WITH_TIMEOUT((shown += velmo.readAll()).contains("Tarvo started: "), 30000);
        // The offscreen platform has no notification area to hide in.
        QVERIFY2(shown.contains("The desktop has no notification area: Velmo is minimised"),
            shown.constData());
        const QByteArray started = shown.mid(shown.indexOf("Tarvo started: "));
        QVERIFY2(!started.left(started.indexOf('\n')).contains("--headless"), started.constData());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(u"out/Show/movie.bin"_s)), 60000);

        // A folder with its destination is watched at once.
        QByteArray output;
        QCOMPARE(
            laterStart(
                { u"/ADDDIR:"_s + path(u"in2"_s), u"/DESTINATION:"_s + path(u"out2"_s) }, &output),
            0);
        QVERIFY2(output.isEmpty(), output.constData());
        const QByteArray watched = watchLines({ u"in"_s, u"out"_s, u"in2"_s, u"out2"_s });
        QTRY_COMPARE(read(u"config/Tarvo/dirs.cfg"_s), watched);

        // A folder alone waits in the window for the user's destination;
        // the later start is answered at once and nothing is added yet.
        QCOMPARE(laterStart({ u"/ADDDIR:"_s + path(u"in3"_s) }, &output), 0);
        QVERIFY2(output.isEmpty(), output.constData());
        QCOMPARE(laterStart({}, &output), 0);
        QVERIFY2(output.isEmpty(), output.constData());
        QCOMPARE(velmo.state(), QProcess::Running);
        QCOMPARE(read(u"config/Tarvo/dirs.cfg"_s), watched);

        ::kill(pid_t(velmo.processId()), SIGTERM);
        QVERIFY(velmo.waitForFinished(20000));
        QCOMPARE(velmo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(velmo.exitCode(), 0);
        QCOMPARE(read(u"config/Tarvo/dirs.cfg"_s), watched);
        QVERIFY(!m_home.listening(u"VelmoWnd"_s));
    }
};

QTEST_GUILESS_MAIN(TestVelmoWindow)
#include "tst_velmo_window.moc"
