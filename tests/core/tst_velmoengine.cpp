/*
 * Drives VelmoEngine end to end against a fresh temporary folder for each test. It covers the
 * command-line parser, the choice between becoming the watcher and handing a command to one
 * already running, the first start's own folders, asking a front end for missing destinations, and
 * the exit status of a single --once pass. Every engine is built through makeEngine, which parses
 * arguments against the temporary folder, points all places inside it and logs into a
 * RecordingLogSink. Expected lists are written with "@/" for the temporary folder and expanded by
 * placed. Tests needing a second instance run it on a QThread while the test's event loop serves
 * the first.
 */
#include "RecordingLogSink.h"
#include "RecordingStarter.h"
#include "engine/VelmoEngine.h"
#include "watch/DirsFile.h"
#include "watch/TestFiles.h"
#include "watch/VelmoCommandLine.h"
#include "watch/WatcherController.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

using Kind = WatcherCommand::Kind;

class TestVelmoEngine : public QObject
{
    Q_OBJECT

private:
    // Recreated by init before every test function and data row, so no row sees a dirs.cfg,
    // Tarvo.conf or bin folder left by another.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    // All four places lie inside the temporary folder, in the order the VelmoEngine::Places
    // aggregate takes them, so no test touches files outside it.
    VelmoEngine::Places places() const
    {
        return { path(u"Tarvo.conf"_s), path(u"dirs.cfg"_s), m_dir->path(), path(u"bin"_s) };
    }

    // Relative folders on the command line are made absolute against the temporary folder, the
    // same base placed uses for "@/". The literal true is passed to VelmoEngine unchanged. The
    // default starter is a fresh RecordingStarter; onceEndsWithThePassResult passes its own so it
    // can read the calls afterwards.
    std::unique_ptr<VelmoEngine> makeEngine(const QStringList &arguments, LogSink &log,
        std::unique_ptr<RecordingStarter> starter = std::make_unique<RecordingStarter>()) const
    {
        return std::make_unique<VelmoEngine>(ParseVelmoCommandLine(arguments, m_dir->path()),
            places(), log, true, std::move(starter));
    }

    // dirs.cfg watches in, its sets extracted below out.
    void watchIn()
    {
        WatchList list;
        list.add(path(u"in"_s), path(u"out"_s));
        // QVERIFY in a helper returns only from the helper, so the caller goes on after a failed
        // save, though QTest has already marked the test failed.
        QVERIFY(DirsFile::SaveDirs(path(u"dirs.cfg"_s), list));
    }

    // Reads dirs.cfg back from disk rather than asking an engine, so the comparison checks what
    // was actually saved.
    QStringList watchedSources() const
    {
        QStringList sources;
        const WatchList list = DirsFile::LoadDirs(path(u"dirs.cfg"_s));
        for (const WatchEntry &entry : list.entries())
            sources << entry.source;
        return sources;
    }

    // Each log entry as its prefix and text.
    static QStringList texts(const RecordingLogSink &log)
    {
        QStringList result;
        for (const QString &entry : log.entries())
            result << entry.section(u'|', 0, 1);
        return result;
    }

    // Rows name folders below the test's folder as "@/name".
    QStringList placed(const QStringList &texts) const
    {
        QStringList result;
        for (const QString &text : texts)
            result << QString(text).replace(u"@/"_s, m_dir->path() + u'/');
        return result;
    }

private Q_SLOTS:
    // Runs before each test function and before each of its data rows, giving every row its own
    // empty folder.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // In every row a non-empty error goes with kind -1, so a refused command line never yields a
    // command.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("kind"); // -1: no command
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("number");

        const QString giveOne = u"give one of --add-watch, --remove-watch, --scan-now, "
                                "--stop-scan and --pause at a time"_s;
        const QString removeNumber = u"--remove-watch needs the number of a watched folder, as "
                                     "--list-watches shows it"_s;
        const QString addTwo = u"--add-watch needs a source and a destination folder"_s;

        // --headless and --once alone parse with no command and no error.
        QTest::newRow("watching only") << QStringList { u"--headless"_s, u"--once"_s } << QString()
                                       << -1 << QString() << QString() << 0;
        // The base is /home/me in commandLine, so "in" becomes /home/me/in, and "/out/x/../y z" is
        // cleaned to "/out/y z" with its space kept.
        QTest::newRow("add watch, folders made absolute")
            << QStringList { u"--headless"_s, u"--add-watch"_s, u"in"_s, u"/out/x/../y z"_s }
            << QString() << int(Kind::AddWatch) << u"/home/me/in"_s << u"/out/y z"_s << 0;
        QTest::newRow("add watch without destination")
            << QStringList { u"--add-watch"_s, u"in"_s } << addTwo << -1 << QString() << QString()
            << 0;
        QTest::newRow("add watch with an empty source")
            << QStringList { u"--add-watch"_s, QString(), u"/out"_s } << addTwo << -1 << QString()
            << QString() << 0;
        // The number is kept as given, 3 here; a word and 0 are refused with the same message.
        QTest::newRow("remove") << QStringList { u"--remove-watch"_s, u"3"_s } << QString()
                                << int(Kind::RemoveWatch) << QString() << QString() << 3;
        QTest::newRow("remove a word") << QStringList { u"--remove-watch"_s, u"two"_s }
                                       << removeNumber << -1 << QString() << QString() << 0;
        QTest::newRow("remove zero") << QStringList { u"--remove-watch"_s, u"0"_s } << removeNumber
                                     << -1 << QString() << QString() << 0;
        QTest::newRow("scan now") << QStringList { u"--scan-now"_s } << QString()
                                  << int(Kind::ScanNow) << QString() << QString() << 0;
        QTest::newRow("stop scan") << QStringList { u"--stop-scan"_s } << QString()
                                   << int(Kind::StopScan) << QString() << QString() << 0;
        QTest::newRow("pause") << QStringList { u"--pause"_s } << QString() << int(Kind::Pause)
                               << QString() << QString() << 0;
        // Any two of the five commands are refused together, even when one of them is malformed,
        // as in the last of these rows.
        QTest::newRow("two commands") << QStringList { u"--scan-now"_s, u"--pause"_s } << giveOne
                                      << -1 << QString() << QString() << 0;
        QTest::newRow("add and remove")
            << QStringList { u"--add-watch"_s, u"/a"_s, u"/b"_s, u"--remove-watch"_s, u"1"_s }
            << giveOne << -1 << QString() << QString() << 0;
        QTest::newRow("two removals, one of them no number")
            << QStringList { u"--remove-watch"_s, u"x"_s, u"--remove-watch"_s, u"1"_s } << giveOne
            << -1 << QString() << QString() << 0;
        // --help overrides conflicting commands: neither an error nor a command is returned.
        QTest::newRow("help is shown whatever else is given")
            << QStringList { u"--help"_s, u"--scan-now"_s, u"--pause"_s } << QString() << -1
            << QString() << QString() << 0;
        QTest::newRow("unknown option")
            << QStringList { u"--bogus"_s } << u"unknown option --bogus"_s << -1 << QString()
            << QString() << 0;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(int, number);
        // Parsed against /home/me rather than the temporary folder, so expected paths can be
        // written as literals.
        const VelmoCommandLine commandLine = ParseVelmoCommandLine(arguments, u"/home/me"_s);
        QCOMPARE(commandLine.error, error);
        // The command is dereferenced and compared whole, including source, destination and
        // number, only when a kind of 0 or more says one is expected.
        QCOMPARE(commandLine.command.has_value(), kind >= 0);
        if (kind >= 0)
            QCOMPARE(*commandLine.command,
                (WatcherCommand { WatcherCommand::Kind(kind), source, destination, number }));
    }

    // No Velmo runs: the command changes dirs.cfg itself, or says why not.
    void commandWithoutRunningVelmo_data()
    {
        // dirsFileIsFolder makes dirs.cfg a directory so that saving fails; watched rows use "@/"
        // for the temporary folder.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("dirsFileIsFolder");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("watched");

        const QString notRunning = u"velmo: no Velmo is running"_s;
        // dirs.cfg starts with only in, so adding gives in then new, and removing number 1 empties
        // the list: numbers count from 1 here.
        QTest::newRow("add watch") << QStringList { u"--add-watch"_s, u"new"_s, u"out"_s } << false
                                   << 0 << QString() << QStringList { u"@/in"_s, u"@/new"_s };
        QTest::newRow("remove") << QStringList { u"--remove-watch"_s, u"1"_s } << false << 0
                                << QString() << QStringList {};
        QTest::newRow("remove a number nobody has")
            << QStringList { u"--remove-watch"_s, u"2"_s } << false << 1
            << u"velmo: no watched folder has the number 2"_s << QStringList { u"@/in"_s };
        // Commands that need a running watcher end with status 1 and leave dirs.cfg as it was.
        QTest::newRow("scan now") << QStringList { u"--scan-now"_s } << false << 1 << notRunning
                                  << QStringList { u"@/in"_s };
        QTest::newRow("stop scan") << QStringList { u"--stop-scan"_s } << false << 1 << notRunning
                                   << QStringList { u"@/in"_s };
        QTest::newRow("pause") << QStringList { u"--pause"_s } << false << 1 << notRunning
                               << QStringList { u"@/in"_s };
        // With dirs.cfg a folder, the add ends with status 1 and loading the file yields no
        // sources.
        QTest::newRow("dirs.cfg cannot be written")
            << QStringList { u"--add-watch"_s, u"new"_s, u"out"_s } << true << 1
            << u"Error saving dirs.cfg"_s << QStringList {};
    }

    void commandWithoutRunningVelmo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, dirsFileIsFolder);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QStringList, watched);
        // Either blocks saving by putting a folder where dirs.cfg goes, or starts from a dirs.cfg
        // that watches in.
        if (dirsFileIsFolder)
            QVERIFY(QDir().mkpath(path(u"dirs.cfg"_s)));
        else
            watchIn();

        RecordingLogSink log;
        auto engine = makeEngine(arguments, log);
        // Only this engine exists, so it must settle the command itself; watch false means it does
        // not become the watcher.
        const VelmoEngine::Decision decision = engine->becomeFirstOrHandOver();
        QVERIFY(!decision.watch);
        QCOMPARE(decision.status, status);
        QCOMPARE(decision.message, message);
        QCOMPARE(watchedSources(), placed(watched));
        // The outcome comes back only through the decision; this path logs nothing.
        QVERIFY(log.entries().isEmpty());
    }

    // A later start while a Velmo watches: its command reaches the running
    // watcher, which changes its list and dirs.cfg and logs what it did.
    void laterStartWhileVelmoWatches_data()
    {
        // message is what the second start returns; logged is the single line the first engine's
        // log gains, or empty for none.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QStringList>("watched");

        QTest::newRow("add watch")
            << QStringList { u"--add-watch"_s, u"new"_s, u"out"_s } << QString()
            << u"Information: |Watching @/new, unpacking below @/out"_s
            << QStringList { u"@/in"_s, u"@/new"_s };
        // The /ADDDIR: and /DESTINATION: switches reach the running watcher with the same effect
        // as --add-watch.
        QTest::newRow("folder with its destination by switches")
            << QStringList { u"/ADDDIR:new"_s, u"/DESTINATION:out"_s } << QString()
            << u"Information: |Watching @/new, unpacking below @/out"_s
            << QStringList { u"@/in"_s, u"@/new"_s };
        // Without a destination the running watcher logs an error and leaves its list unchanged.
        QTest::newRow("folder without destination")
            << QStringList { u"/ADDDIR:new"_s } << QString()
            << u"*Error*: |No destination for @/new; add it with: velmo --add-watch SOURCE "
               "DESTINATION"_s
            << QStringList { u"@/in"_s };
        QTest::newRow("remove") << QStringList { u"--remove-watch"_s, u"1"_s } << QString()
                                << u"Information: |No longer watching @/in"_s << QStringList {};
        QTest::newRow("remove a number nobody has")
            << QStringList { u"--remove-watch"_s, u"2"_s } << QString()
            << u"*Error*: |No watched folder has the number 2"_s << QStringList { u"@/in"_s };
        // A --once start cannot share the running watcher's work, so it returns this message,
        // still with status 0.
        QTest::newRow("watch once") << QStringList { u"--once"_s }
                                    << u"velmo: another Velmo is running and watches the folders"_s
                                    << QString() << QStringList { u"@/in"_s };
        // Empty arguments hand nothing over, and the first engine logs nothing.
        QTest::newRow("nothing") << QStringList {} << QString() << QString()
                                 << QStringList { u"@/in"_s };
    }

    void laterStartWhileVelmoWatches()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        QFETCH(QStringList, watched);
        watchIn();
        RecordingLogSink log;
        // The first engine gets no arguments and must become the watcher; start follows
        // becomeFirstOrHandOver, the order every test here keeps.
        auto first = makeEngine({}, log);
        QVERIFY(first->becomeFirstOrHandOver().watch);
        first->start();
        // Lines logged by the first start are counted, so only what the hand-over adds is
        // compared.
        const qsizetype before = log.entries().size();

        // The second start runs on a thread of its own, as a second process
        // would, while the test's event loop serves the first.
        VelmoEngine::Decision decision;
        // decision is captured by reference and read only after the thread has finished, so the
        // two threads never touch it at once; the second engine and its log live and die inside
        // the thread.
        std::unique_ptr<QThread> second(QThread::create([&] {
            RecordingLogSink secondLog;
            decision = makeEngine(arguments, secondLog)->becomeFirstOrHandOver();
        }));
        second->start();
        // QTRY_VERIFY runs the event loop while it waits, which lets the first engine serve the
        // hand-over; blocking on the thread instead would stall it.
        QTRY_VERIFY(second->isFinished());
        QVERIFY(!decision.watch);
        QCOMPARE(decision.status, 0);
        QCOMPARE(decision.message, message);

        // Compares the new lines with the expected one, or with no lines when logged is empty.
        QCOMPARE(texts(log).mid(before), logged.isEmpty() ? QStringList {} : placed({ logged }));
        // Both the saved dirs.cfg and the first controller's list in memory must show the same
        // sources.
        QCOMPARE(watchedSources(), placed(watched));
        QStringList listed;
        for (const WatchEntry &entry : first->controller().list().entries())
            listed << entry.source;
        QCOMPARE(listed, placed(watched));
        QCOMPARE(first->finish(), 0);
    }

    // The first start reads dirs.cfg before it adds the folders its own
    // command line names, and says so when nothing is watched.
    void firstStartAddsTheFoldersItNames_data()
    {
        // When watching is false, watchIn is skipped, so no dirs.cfg exists before the start.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("watching");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QStringList>("watched");

        // Even with nothing watched the engine still chooses to watch, and logs a hint on how to
        // add a folder.
        QTest::newRow("nothing watched")
            << QStringList {} << false
            << u"Information: |No folder is watched. Add one with: velmo --add-watch SOURCE "
               "DESTINATION"_s
            << QStringList {};
        QTest::newRow("a folder added to the watched ones")
            << QStringList { u"/ADDDIR:new"_s, u"/DESTINATION:out"_s } << true
            << u"Information: |Watching @/new, unpacking below @/out"_s
            << QStringList { u"@/in"_s, u"@/new"_s };
        QTest::newRow("a folder without destination is not added")
            << QStringList { u"/ADDDIR:new"_s } << true
            << u"*Error*: |No destination for @/new; add it with: velmo --add-watch SOURCE "
               "DESTINATION"_s
            << QStringList { u"@/in"_s };
    }

    void firstStartAddsTheFoldersItNames()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, watching);
        QFETCH(QString, logged);
        QFETCH(QStringList, watched);
        if (watching)
            watchIn();
        RecordingLogSink log;
        auto engine = makeEngine(arguments, log);
        QVERIFY(engine->becomeFirstOrHandOver().watch);
        engine->start();
        // contains rather than an exact list, because start logs other lines too; the whole log is
        // printed if the expected line is missing.
        QVERIFY2(
            texts(log).contains(placed({ logged }).first()), qPrintable(texts(log).join(u'\n')));
        QCOMPARE(watchedSources(), placed(watched));
        QCOMPARE(engine->finish(), 0);
    }

    // A desktop asks for the destination of a folder that came without
    // one, from the command line or from a later start; a folder with its
    // destination is added without asking.
    void frontEndAsksForMissingDestinations()
    {
        watchIn();
        RecordingLogSink log;
        // own comes without a destination on the first engine's own command line.
        auto first = makeEngine({ u"/ADDDIR:own"_s }, log);
        QStringList asked;
        // Installed before becomeFirstOrHandOver and start, so the folder on the first command
        // line is asked for too; the asker only records sources.
        first->setDestinationAsker([&](const QString &source) { asked << source; });
        QVERIFY(first->becomeFirstOrHandOver().watch);
        first->start();
        QCOMPARE(asked, placed({ u"@/own"_s }));

        // Both /ADDDIR: and --add-dir without a destination reach the asker; the row with
        // /DESTINATION: is added directly.
        for (const QStringList &arguments :
            { QStringList { u"/ADDDIR:later"_s }, QStringList { u"--add-dir"_s, u"late"_s },
                QStringList { u"/ADDDIR:new"_s, u"/DESTINATION:out"_s } }) {
            std::unique_ptr<QThread> second(QThread::create([&] {
                RecordingLogSink secondLog;
                // The decision is ignored; only its effect on the first engine is checked.
                makeEngine(arguments, secondLog)->becomeFirstOrHandOver();
            }));
            second->start();
            // Each second start finishes before the next begins, so the order of asked sources is
            // fixed.
            QTRY_VERIFY(second->isFinished());
        }
        // Asked folders are not added: dirs.cfg gains only new, the one that came with its
        // destination.
        QCOMPARE(asked, placed({ u"@/own"_s, u"@/later"_s, u"@/late"_s }));
        QCOMPARE(watchedSources(), placed({ u"@/in"_s, u"@/new"_s }));
        // With an asker installed, the "No destination" error seen in
        // firstStartAddsTheFoldersItNames is never logged.
        QVERIFY2(!texts(log).join(u'\n').contains(u"No destination"_s),
            qPrintable(texts(log).join(u'\n')));
        QCOMPARE(first->finish(), 0);
    }

    // With --once the pass is the whole run: a set that could not be
    // checked makes it a failure, one that is merely incomplete does not.
    void onceEndsWithThePassResult_data()
    {
        // markerBlocked puts a folder at a marker path inside the set; tarvoStarts counts the
        // calls the starter records.
        QTest::addColumn<QByteArray>("listed"); // the SFV list of in/set/a.rar
        QTest::addColumn<bool>("markerBlocked");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("tarvoStarts");

        // The complete and blocked rows list a.rar with the checksum TestFiles::crcText computes
        // for the content written below.
        const QByteArray right = "a.rar " + TestFiles::crcText("123456789") + "\r\n";
        // A complete set exits 0 with one recorded start, an incomplete one exits 0 with none, and
        // a set that cannot be checked exits 1 with none.
        QTest::newRow("complete set") << right << false << 0 << 1;
        QTest::newRow("incomplete set") << QByteArray("a.rar 00000000\r\n") << false << 0 << 0;
        QTest::newRow("set that cannot be checked") << right << true << 1 << 0;
    }

    void onceEndsWithThePassResult()
    {
        QFETCH(QByteArray, listed);
        QFETCH(bool, markerBlocked);
        QFETCH(int, status);
        QFETCH(int, tarvoStarts);
        // a.rar holds the same text the listed checksum of the complete row was computed from.
        QVERIFY(TestFiles::write(path(u"in/set/a.rar"_s), "123456789"));
        QVERIFY(TestFiles::write(path(u"in/set/a.sfv"_s), listed));
        if (markerBlocked)
            QVERIFY(QDir().mkpath(path(u"in/set/#####Velmo#####"_s)));
        watchIn();

        RecordingLogSink log;
        auto starter = std::make_unique<RecordingStarter>();
        // The reference is taken before the starter is moved into the engine; the engine owns it
        // from then on and lives until the test ends.
        const RecordingStarter &started = *starter;
        auto engine = makeEngine({ u"--once"_s }, log, std::move(starter));
        QVERIFY(engine->becomeFirstOrHandOver().watch);
        // The spy is connected before start, so a pass that ends early is still counted.
        QSignalSpy ended(engine.get(), &VelmoEngine::onePassEnded);
        engine->start();
        // Waits, running the event loop, until the single pass has ended; only then is finish
        // read.
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(engine->finish(), status);
        QCOMPARE(started.calls().size(), tarvoStarts);
        // Whatever the outcome, the run's last log line is this same ending entry.
        QCOMPARE(log.entries().last(), u"Information: |Velmo is ended|0,0,0"_s);
    }
};

QTEST_GUILESS_MAIN(TestVelmoEngine)
#include "tst_velmoengine.moc"
