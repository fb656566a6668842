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
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("number");

        QTest::newRow("empty") << u""_s << int(Kind::None) << u""_s << u""_s << 0;
        QTest::newRow("blanks") << u"  "_s << int(Kind::None) << u""_s << u""_s << 0;
        QTest::newRow("folder to watch") << u"/ADDDIR:\"/in/my downloads\""_s << int(Kind::AddWatch)
                                         << u"/in/my downloads"_s << u""_s << 0;
        QTest::newRow("every quote goes, text before the switch too")
            << u"x /ADDDIR:/in/\"a\"b"_s << int(Kind::AddWatch) << u"/in/ab"_s << u""_s << 0;
        QTest::newRow("with its destination")
            << u"/ADDDIR:\"/in\" /DESTINATION:\"/out/x y\""_s << int(Kind::AddWatch) << u"/in"_s
            << u"/out/x y"_s << 0;
        QTest::newRow("no folder") << u"/ADDDIR:"_s << int(Kind::AddWatch) << u""_s << u""_s << 0;
        QTest::newRow("remove") << u"/REMOVEWATCH:3"_s << int(Kind::RemoveWatch) << u""_s << u""_s
                                << 3;
        QTest::newRow("remove nothing")
            << u"/REMOVEWATCH:0"_s << int(Kind::Unknown) << u""_s << u""_s << 0;
        QTest::newRow("remove a word")
            << u"/REMOVEWATCH:two"_s << int(Kind::Unknown) << u""_s << u""_s << 0;
        QTest::newRow("scan now") << u"/SCANNOW"_s << int(Kind::ScanNow) << u""_s << u""_s << 0;
        QTest::newRow("stop") << u"/STOPSCAN"_s << int(Kind::StopScan) << u""_s << u""_s << 0;
        QTest::newRow("pause") << u" /PAUSE "_s << int(Kind::Pause) << u""_s << u""_s << 0;
        QTest::newRow("a folder without the switch is not taken")
            << u"/home/me/in"_s << int(Kind::Unknown) << u""_s << u""_s << 0;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(int, number);
        const WatcherCommand command = ParseWatcherCommand(text);
        QCOMPARE(int(command.kind), kind);
        QCOMPARE(command.source, source);
        QCOMPARE(command.destination, destination);
        QCOMPARE(command.number, number);
        if (kind != int(Kind::Unknown) && kind != int(Kind::None))
            QCOMPARE(ParseWatcherCommand(WatcherCommandText(command)), command);
    }
};

QTEST_GUILESS_MAIN(TestWatcherCommand)
#include "tst_watchercommand.moc"
