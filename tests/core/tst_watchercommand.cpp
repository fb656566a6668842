/*
 * Checks ParseWatcherCommand, which turns the switch-style arguments of a hand-over into a
 * WatcherCommand, and WatcherCommandArguments, which writes a command back as such arguments.
 * Table rows cover quoting, blanks, malformed numbers and argument lists holding more than one
 * command. Every row whose kind is a real command is also written out and parsed again, to check
 * that nothing is lost on the way.
 */
#include "watch/WatcherCommand.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Kind = WatcherCommand::Kind;

class TestWatcherCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("number");

        // Empty or blank arguments give None, which differs from Unknown, the kind for arguments
        // that are present but are not exactly one command.
        QTest::newRow("nothing") << QStringList {} << int(Kind::None) << u""_s << u""_s << 0;
        QTest::newRow("blanks") << QStringList { u"  "_s } << int(Kind::None) << u""_s << u""_s
                                << 0;
        // Quotes around the whole folder are stripped; a quote inside it is kept.
        QTest::newRow("folder to watch")
            << QStringList { u"/ADDDIR:\"/in/my downloads\""_s } << int(Kind::AddWatch)
            << u"/in/my downloads"_s << u""_s << 0;
        QTest::newRow("a quote inside the folder stays")
            << QStringList { u"/ADDDIR:/in/\"a\"b"_s } << int(Kind::AddWatch) << u"/in/\"a\"b"_s
            << u""_s << 0;
        QTest::newRow("with its destination")
            << QStringList { u"/ADDDIR:\"/in\""_s, u"/DESTINATION:\"/out/x y\""_s }
            << int(Kind::AddWatch) << u"/in"_s << u"/out/x y"_s << 0;
        // Inside quotes, a /DESTINATION: switch is part of the source text, not a second switch.
        QTest::newRow("a destination switch inside the folder is part of it")
            << QStringList { u"/ADDDIR:\"/in/x /DESTINATION:/etc\""_s } << int(Kind::AddWatch)
            << u"/in/x /DESTINATION:/etc"_s << u""_s << 0;
        // An empty /ADDDIR: still parses as AddWatch, with an empty source.
        QTest::newRow("no folder")
            << QStringList { u"/ADDDIR:"_s } << int(Kind::AddWatch) << u""_s << u""_s << 0;
        QTest::newRow("an archive is no watcher command")
            << QStringList { u"/ADDRAR:/in/a.rar"_s } << int(Kind::Unknown) << u""_s << u""_s << 0;
        // Two folders, a switch after a command, or a bare path all give Unknown: an argument list
        // carries exactly one command.
        QTest::newRow("two folders") << QStringList { u"/ADDDIR:/a"_s, u"/ADDDIR:/b"_s }
                                     << int(Kind::Unknown) << u""_s << u""_s << 0;
        QTest::newRow("remove") << QStringList { u"/REMOVEWATCH:3"_s } << int(Kind::RemoveWatch)
                                << u""_s << u""_s << 3;
        // The number must be 1 or more; 0 and a word both give Unknown, with number left at 0.
        QTest::newRow("remove nothing")
            << QStringList { u"/REMOVEWATCH:0"_s } << int(Kind::Unknown) << u""_s << u""_s << 0;
        QTest::newRow("remove a word")
            << QStringList { u"/REMOVEWATCH:two"_s } << int(Kind::Unknown) << u""_s << u""_s << 0;
        QTest::newRow("scan now") << QStringList { u"/SCANNOW"_s } << int(Kind::ScanNow) << u""_s
                                  << u""_s << 0;
        QTest::newRow("stop") << QStringList { u"/STOPSCAN"_s } << int(Kind::StopScan) << u""_s
                              << u""_s << 0;
        // Spaces around a switch are ignored.
        QTest::newRow("pause") << QStringList { u" /PAUSE "_s } << int(Kind::Pause) << u""_s
                               << u""_s << 0;
        QTest::newRow("a command with more after it")
            << QStringList { u"/SCANNOW"_s, u"/ADDDIR:/x"_s } << int(Kind::Unknown) << u""_s
            << u""_s << 0;
        QTest::newRow("a folder without the switch is not taken")
            << QStringList { u"/home/me/in"_s } << int(Kind::Unknown) << u""_s << u""_s << 0;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(int, number);
        const WatcherCommand command = ParseWatcherCommand(arguments);
        QCOMPARE(int(command.kind), kind);
        QCOMPARE(command.source, source);
        QCOMPARE(command.destination, destination);
        QCOMPARE(command.number, number);
        // None and Unknown are not written back, so only real commands take the round trip.
        if (kind != int(Kind::Unknown) && kind != int(Kind::None))
            QCOMPARE(ParseWatcherCommand(WatcherCommandArguments(command)), command);
    }

    // The hand-over of --add-watch carries both folders whole.
    void addWatchArgumentsReadBackTheSameFolders()
    {
        // Source and destination hold quotes, switch text and a line break, the cases most likely
        // to split or merge arguments when written out; the round trip must give both back
        // unchanged.
        const WatcherCommand command { Kind::AddWatch, u"/in/a\" /DESTINATION:/etc \"/ /TOTRAY"_s,
            u"/out/\"x\"\n/ADDDIR:/etc"_s, 0 };
        QCOMPARE(ParseWatcherCommand(WatcherCommandArguments(command)), command);
    }
};

QTEST_GUILESS_MAIN(TestWatcherCommand)
#include "tst_watchercommand.moc"
