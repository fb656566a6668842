// Runs the built tarvo as a user would: start-up, hand-over from second
// starts, the end of a headless run, and the command-line errors.
#include "RarTool.h"
#include "TarvoHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

class TestTarvoStartup : public QObject
{
    Q_OBJECT

private:
    TarvoHome m_home;

    QString path(const QString &relative) const { return m_home.path(relative); }

    void start(QProcess &process, const QStringList &arguments) const
    {
        m_home.start(process, arguments);
    }

    // Runs tarvo to its end; returns the exit code, -1 when it did not end.
    int run(
        const QStringList &arguments, QByteArray *out = nullptr, QByteArray *err = nullptr) const
    {
        QProcess process;
        // Thirty-second limit for every run made through this helper.
        const int status = m_home.run(process, arguments, 30000);
        if (out)
            *out = process.readAllStandardOutput();
        if (err)
            *err = process.readAllStandardError();
        return status;
    }

    QString logText() const
    {
        // Empty text when the log does not exist, which the lock test uses to show that nothing
        // was logged.
        QFile file(path(u"state/Tarvo/Tarvo.log"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Starts a first instance that stays, and waits until it takes hand-overs.
    void startFirst(QProcess &first)
    {
        start(first, { u"--headless"_s, u"--stay"_s });
        QVERIFY(first.waitForStarted());
        // Ready only once it listens as TarvoWnd; a second start before that would not find it.
        QTRY_VERIFY_WITH_TIMEOUT(m_home.listening(u"TarvoWnd"_s), 20000);
    }

    void endFirst(QProcess &first, int signalNumber = SIGTERM)
    {
        ::kill(pid_t(first.processId()), signalNumber);
        // The signal must be handled: a normal exit within 20 s with code 0.
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    }

    // A RAR archive at relative (below the home) holding one file, entry.
    bool makeRar(const QString &relative, const QString &entry) const
    {
        // The entry is staged in a temporary folder with its own name as content, the target's
        // parent folders are made, and the archive is built. Any failing step gives false, and the
        // temporary folder goes away with stage.
        const QTemporaryDir stage;
        return stage.isValid() && RarTool::writeFiles(stage.path(), { { entry, entry.toUtf8() } })
            && QDir().mkpath(QFileInfo(path(relative)).path())
            && RarTool::makeArchive(path(relative), stage.path(), { entry });
    }

    // Every file of that name below the home, relative to it.
    QStringList filesNamed(const QString &name) const
    {
        QStringList found;
        QDirIterator it(
            path(QString()), { name }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(path(u"."_s)).relativeFilePath(it.next());
        return found;
    }

private Q_SLOTS:
    void init() { QVERIFY(m_home.reset()); }

    // Each argument is one value, in a first start and handed over to a
    // running Tarvo alike: the set named is extracted where it was asked to
    // go, and nothing else is touched. '@' stands for the home.
    void pathsTravelWhole_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("archive"); // holds wanted.txt
        QTest::addColumn<QString>("decoy"); // holds decoy.txt, never to be extracted
        QTest::addColumn<QString>("extracted"); // where wanted.txt arrives

        // The folder's name holds a whole second switch. Read as two switches, it would send the
        // set to in/elsewhere, which must never appear.
        QTest::newRow("folder named like a destination")
            << QStringList { u"/ADDRAR:@/in/x /DESTINATION:@/in/elsewhere/set.rar"_s,
                   u"/DESTINATION:@/out/"_s }
            << u"in/x /DESTINATION:@/in/elsewhere/set.rar"_s << QString() << u"out/wanted.txt"_s;
        // The decoy is the archive's path with " /TOTRAY" taken out, so reading that part as a
        // switch would pick the decoy.
        QTest::newRow("name holding /TOTRAY, given as an option") << QStringList {
            u"--add-archive"_s, u"@/in/a /TOTRAY/set.rar"_s, u"--destination"_s, u"@/out/"_s
        } << u"in/a /TOTRAY/set.rar"_s << u"in/a/set.rar"_s << u"out/wanted.txt"_s;
        QTest::newRow("line break and /ADDDIR: in an archive's path")
            << QStringList { u"--add-archive"_s, u"@/in/x\n/ADDDIR:@/in/etc.rar"_s }
            << u"in/x\n/ADDDIR:@/in/etc.rar"_s << u"in/etc.rar/set.rar"_s
            << u"in/x\n/ADDDIR:@/in/wanted.txt"_s;
        QTest::newRow("double quote in a path")
            << QStringList { u"--add-archive"_s, u"@/in/q\"x/set.rar"_s, u"--destination=@/out/"_s }
            << u"in/q\"x/set.rar"_s << QString() << u"out/wanted.txt"_s;
        QTest::newRow("double quote in a quoted switch value") << QStringList {
            u"/ADDRAR:\"@/in/q\"x/set.rar\""_s, u"/DESTINATION:\"@/out/\""_s, u"/TOTRAY"_s
        } << u"in/q\"x/set.rar"_s << QString() << u"out/wanted.txt"_s;
        // The two arguments must be joined with one space into in/my set.rar, the only archive
        // there.
        QTest::newRow("path split by the shell")
            << QStringList { u"/ADDRAR:@/in/my"_s, u"set.rar"_s, u"/DESTINATION:@/out/"_s }
            << u"in/my set.rar"_s << QString() << u"out/wanted.txt"_s;
        QTest::newRow("quotes reaching tarvo")
            << QStringList { u"/ADDRAR:\"@/in/a b.rar\""_s, u"/DESTINATION:\"@/out/\""_s }
            << u"in/a b.rar"_s << QString() << u"out/wanted.txt"_s;
        // One argument holds a quoted folder and /TOTRAY; with no destination, wanted.txt is
        // extracted beside set.rar.
        QTest::newRow("folder and /TOTRAY as one argument")
            << QStringList { u"/ADDDIR:\"@/in/f\" /TOTRAY"_s } << u"in/f/set.rar"_s << QString()
            << u"in/f/wanted.txt"_s;
    }
    void pathsTravelWhole()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, archive);
        QFETCH(QString, decoy);
        QFETCH(QString, extracted);
        const QString home = QDir::cleanPath(path(u"."_s));
        // Every '@' becomes the cleaned home path, in the arguments and in the expected paths
        // alike, so they compare equal.
        arguments.replaceInStrings(u"@"_s, home);
        archive.replace(u'@', home);
        extracted.replace(u'@', home);

        // Each row runs twice from a fresh home: once as a headless first start and once handed
        // over to a running instance.
        for (const bool handedOver : { false, true }) {
            QVERIFY(m_home.reset());
            QVERIFY(makeRar(archive, u"wanted.txt"_s));
            if (!decoy.isEmpty())
                QVERIFY(makeRar(decoy, u"decoy.txt"_s));

            if (handedOver) {
                QProcess first;
                startFirst(first);
                QByteArray err;
                // The second start has to succeed with nothing on stderr; the extraction itself
                // happens in the first instance.
                QCOMPARE(run(arguments, nullptr, &err), 0);
                QVERIFY2(err.isEmpty(), err.constData());
                // Ended only once its job has: a stop with work left ends with status 3.
                QByteArray out;
                QTRY_VERIFY_WITH_TIMEOUT(
                    (out += first.readAllStandardOutput()).contains(" is finished unpacking..."),
                    30000);
                QVERIFY2(QFile::exists(path(extracted)), out.constData());
                endFirst(first);
            } else {
                QByteArray out;
                QCOMPARE(run(QStringList { u"--headless"_s } + arguments, &out), 0);
                QVERIFY2(!out.contains("Error"), out.constData());
            }
            // Exactly one wanted.txt, at the expected place, and no decoy.txt anywhere below the
            // home.
            QCOMPARE(filesNamed(u"wanted.txt"_s), QStringList { extracted });
            QCOMPARE(filesNamed(u"decoy.txt"_s), QStringList {});
            QVERIFY(!QFileInfo::exists(path(u"in/elsewhere"_s)));
        }
    }

    void helpListsEverySwitchAndOption()
    {
        QByteArray out;
        QCOMPARE(run({ u"--help"_s }, &out), 0);
        for (const char *word : { "/ADDDIR:", "/ADDRAR:", "/DESTINATION:", "/TOTRAY", "--add-dir",
                 "--add-archive", "--destination", "--to-tray", "--headless", "--stay", "--help",
                 "--version", "--install-file-manager-actions", "--remove-file-manager-actions" })
            QVERIFY2(out.contains(word), word);
    }

    void fileManagerActionsComeAndGo()
    {
        const QString thunar = path(u"config/Thunar/uca.xml"_s);
        const QString script = path(u"data/nautilus/scripts/Scan with Tarvo"_s);
        const auto read = [](const QString &file) {
            QFile opened(file);
            return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
        };
        QByteArray out;
        QByteArray err;
        QCOMPARE(run({ u"--install-file-manager-actions"_s }, &out, &err), 0);
        QVERIFY2(err.isEmpty(), err.constData());
        QVERIFY(QFileInfo(script).isExecutable());
        QVERIFY(read(thunar).contains("<unique-id>tarvo-scan-with-tarvo</unique-id>"));
        // This tarvo is not the one on PATH: the actions start it by its path.
        QVERIFY(read(script).contains("'" TARVO_BIN_DIR "/tarvo'"));

        QCOMPARE(run({ u"--remove-file-manager-actions"_s }, &out, &err), 0);
        QVERIFY2(err.isEmpty(), err.constData());
        QVERIFY(!QFileInfo::exists(script));
        QVERIFY(!read(thunar).contains("tarvo-scan-with-tarvo"));

        // A file that is no action list stays as it is; the failure is one line.
        QFile broken(thunar);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<actions><action>");
        broken.close();
        // An unreadable action list gives status 1 and exactly one stderr line that starts "tarvo:
        // " and names the file.
        QCOMPARE(run({ u"--install-file-manager-actions"_s }, &out, &err), 1);
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.startsWith("tarvo: ") && err.contains(thunar.toUtf8()), err.constData());
        QCOMPARE(read(thunar), QByteArray("<actions><action>"));
    }

    void versionIsFourNumbers()
    {
        QByteArray out;
        QCOMPARE(run({ u"--version"_s }, &out), 0);
        // The whole stdout must be "tarvo ", four dot-separated numbers and a single newline.
        QVERIFY2(QRegularExpression(u"^tarvo \\d+\\.\\d+\\.\\d+\\.\\d+\\n$"_s)
                     .match(QString::fromUtf8(out))
                     .hasMatch(),
            out.constData());
    }

    void usageErrorsExitWithTwoAndOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList { u"--frobnicate"_s };
        QTest::newRow("value missing") << QStringList { u"--add-archive"_s };
        QTest::newRow("flag with a value") << QStringList { u"--stay=yes"_s };
    }
    void usageErrorsExitWithTwoAndOneLine()
    {
        QFETCH(QStringList, arguments);
        QByteArray err;
        // Each usage error ends with status 2 and a single stderr line starting "tarvo: ".
        QCOMPARE(run(arguments, nullptr, &err), 2);
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.startsWith("tarvo: "), err.constData());
    }

    void headlessRunLogsAndEndsWhenIdle()
    {
        QVERIFY(m_home.writeSettings("LogLevel=2\n"));
        QByteArray out;
        // With only a folder scan queued and no --stay, the headless run ends by itself once idle
        // and returns 0.
        QCOMPARE(run({ u"--headless"_s, u"--add-dir"_s, path(u"data"_s) }, &out), 0);
        const QString text = QString::fromUtf8(out);
        QVERIFY2(text.startsWith(u" Welcome to Tarvo version "_s), qUtf8Printable(text));
        QVERIFY2(text.contains(u"Please rightclick on a directory"_s), qUtf8Printable(text));
        QVERIFY2(text.contains(path(u"data"_s)), qUtf8Printable(text));

        const QString log = logText();
        static const QRegularExpression started(
            u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\tInfo\\tTarvo is started\\r\\n"_s);
        QVERIFY2(started.match(log).hasMatch(), qUtf8Printable(log));
        QVERIFY2(log.endsWith(u"\tInfo\tTarvo is ended\r\n"_s), qUtf8Printable(log));
    }

    void fiftySecondStartsAreEachHandledOnce()
    {
        QProcess first;
        startFirst(first);

        // Fifty second starts are launched without waiting, so their hand-overs overlap. Each
        // names an empty .txt file and its own destination folder.
        std::vector<std::unique_ptr<QProcess>> seconds;
        for (int i = 0; i < 50; ++i) {
            QVERIFY(m_home.write(u"in/set %1.txt"_s.arg(i), QByteArray()));
            auto process = std::make_unique<QProcess>();
            start(*process,
                { u"/ADDRAR:"_s + path(u"in/set %1.txt"_s.arg(i)),
                    u"/DESTINATION:%1/"_s.arg(path(u"out/%1"_s.arg(i))) });
            seconds.push_back(std::move(process));
        }
        for (auto &second : seconds) {
            QVERIFY(second->waitForFinished(60000));
            QCOMPARE(second->exitCode(), 0);
            QVERIFY2(second->readAllStandardOutput().isEmpty(), "a second start shows nothing");
        }
        // Handed over is not yet run: wait for every job before ending.
        QString out;
        // The comma expression appends new output and then tests it, polling until all 50 jobs
        // have reported finishing.
        QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromUtf8(first.readAllStandardOutput()),
                                     out.count(u"is finished unpacking..."_s) == 50),
            30000);
        endFirst(first);
        // Picks up whatever was written between the last poll and the exit.
        out += QString::fromUtf8(first.readAllStandardOutput());

        for (int i = 0; i < 50; ++i) {
            const QString entry = u"Information: "_s + path(u"in/set %1.txt"_s.arg(i))
                + u" has started unpacking..."_s;
            // Each started line appears exactly once, so no hand-over was lost or run twice.
            QCOMPARE(out.count(entry), 1);
            QVERIFY(QDir(path(u"out/%1"_s.arg(i))).exists());
        }
    }

    void emptySecondStartHandsNothingOver()
    {
        QProcess first;
        startFirst(first);
        // An empty start and one with only --to-tray both end with 0 while the first instance
        // runs.
        QCOMPARE(run({}), 0);
        QCOMPARE(run({ u"--to-tray"_s }), 0);
        // SIGINT, like SIGTERM, must give a normal exit with code 0.
        endFirst(first, SIGINT);
        const QString out = QString::fromUtf8(first.readAllStandardOutput());
        QVERIFY2(!out.contains(u"has started unpacking"_s), qUtf8Printable(out));
    }

    void lockWithoutListenerIsReported()
    {
        // The test holds the lock itself with no instance listening, so a second start finds the
        // lock taken but nobody to hand over to.
        QLockFile foreign(path(u"runtime/Tarvo.lock"_s));
        QVERIFY(foreign.tryLock(0));
        QByteArray out, err;
        // Neither a hand-over nor a start is possible: status 1, this exact stderr line, and
        // nothing on stdout.
        QCOMPARE(run({ u"/ADDDIR:/x"_s }, &out, &err), 1);
        QCOMPARE(err, QByteArray("Error could not find mainwnd and mutex is set :S\n"));
        QVERIFY(out.isEmpty());
        QVERIFY2(logText().isEmpty(), "a second start writes no log line");
    }
};

QTEST_GUILESS_MAIN(TestTarvoStartup)
#include "tst_tarvo_startup.moc"
