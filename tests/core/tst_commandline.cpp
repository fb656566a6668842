/*
 * Tests how command-line arguments become scan and extract requests, the round trip through
 * RequestArguments, and how CommandProcessor acts on requests and on arguments handed over by a
 * later start. ParseArguments takes the arguments, ArgumentRules whose first set lists program
 * flags and whose second set lists program options that take a value, and a working folder that
 * relative paths are resolved against. RecordingTarget logs each CommandTarget call as text, and
 * described turns requests into lines, so failures print readable differences.
 */
#include "DoubleQuotes.h"
#include "RecordingLogSink.h"
#include "common/CommandLineArguments.h"
#include "common/CommandProcessor.h"
#include "common/CommandTarget.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Calls are kept in order. presetResult and autoSave are printed as numbers, so "(0,1)" in an
// expectation means preset 0 and autoSave true.
class RecordingTarget final : public CommandTarget
{
public:
    void AddScan(const QString &folder) override { calls << u"scan "_s + folder; }
    void AddExtraction(const QString &archive, const QString &destination, int presetResult,
        bool autoSave) override
    {
        calls << u"extract %1 -> %2 (%3,%4)"_s.arg(archive, destination)
                     .arg(presetResult)
                     .arg(autoSave);
    }
    void BringToFront() override { calls << u"front"_s; }

    QStringList calls;
};

// One line per request, readable in a failure.
QStringList described(const QList<CommandRequest> &requests)
{
    QStringList lines;
    for (const CommandRequest &request : requests) {
        lines << (request.kind == CommandRequest::Kind::Scan ? u"scan "_s : u"extract "_s)
                + request.path + u" -> "_s + request.destination;
    }
    return lines;
}

QString scan(const QString &folder, const QString &destination = {})
{
    return u"scan "_s + folder + u" -> "_s + destination;
}

QString extract(const QString &archive, const QString &destination = {})
{
    return u"extract "_s + archive + u" -> "_s + destination;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each argument is one unit: nothing inside a value is read as a switch.
    void arguments_data()
    {
        // Each row gives the arguments as the program receives them, the expected request lines
        // and whether the tray flag ends up set.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("toTray");

        QTest::newRow("nothing") << QStringList {} << QStringList {} << false;
        QTest::newRow("quotes removed by the shell")
            << QStringList { u"/ADDRAR:/in/a b.rar"_s, u"/DESTINATION:/out"_s }
            << QStringList { extract(u"/in/a b.rar"_s, u"/out"_s) } << false;
        QTest::newRow("quotes reaching tarvo")
            << QStringList { dq(u"/ADDRAR:'/in/a b.rar'"), dq(u"/DESTINATION:'/out'") }
            << QStringList { extract(u"/in/a b.rar"_s, u"/out"_s) } << false;
        QTest::newRow("velmo's call")
            << QStringList { dq(u"/ADDRAR:'/in/set.part01.rar'"), dq(u"/DESTINATION:'/out/set/'"),
                   u"/TOTRAY"_s }
            << QStringList { extract(u"/in/set.part01.rar"_s, u"/out/set/"_s) } << true;
        // A word that starts no switch continues the value of the switch before it, joined by one
        // blank.
        QTest::newRow("unquoted paths split by the shell")
            << QStringList { u"/ADDRAR:/in/my"_s, u"set.rar"_s, u"/DESTINATION:/out/x"_s, u"y/"_s }
            << QStringList { extract(u"/in/my set.rar"_s, u"/out/x y/"_s) } << false;
        // The relative destination "out" is resolved against the working folder "/work/dir" given
        // to ParseArguments.
        QTest::newRow("quoted path split at its blank")
            << QStringList { dq(u"/ADDRAR:'/in/a"), dq(u"b.rar'"), dq(u"/DESTINATION:'out'") }
            << QStringList { extract(u"/in/a b.rar"_s, u"/work/dir/out"_s) } << false;
        QTest::newRow("relative paths are made absolute")
            << QStringList { u"--add-archive"_s, u"set/a.rar"_s, u"/DESTINATION:out/"_s }
            << QStringList { extract(u"/work/dir/set/a.rar"_s, u"/work/dir/out/"_s) } << false;
        // A trailing " /TOTRAY" is split off a switch's value and turns on the tray. The rows from
        // "--add-archive holding /TOTRAY" on show that an option's value, or a quoted value, keeps
        // it as text.
        QTest::newRow("folder and /TOTRAY in one argument")
            << QStringList { dq(u"/ADDDIR:'/in/x' /TOTRAY") } << QStringList { scan(u"/in/x"_s) }
            << true;
        QTest::newRow("unquoted folder and /TOTRAY in one argument")
            << QStringList { u"/ADDDIR:/in/x /TOTRAY"_s } << QStringList { scan(u"/in/x"_s) }
            << true;
        QTest::newRow("/TOTRAY of its own") << QStringList { u"/TOTRAY"_s, u"/ADDDIR:/in/x"_s }
                                            << QStringList { scan(u"/in/x"_s) } << true;
        // "/DESTINATION:" inside a value is no new switch, so each argument yields a single value.
        QTest::newRow("folder named like a destination")
            << QStringList { u"/ADDRAR:/in/x /DESTINATION:/elsewhere/set.rar"_s,
                   u"/DESTINATION:/out/x /DESTINATION:/elsewhere/"_s }
            << QStringList { extract(u"/in/x /DESTINATION:/elsewhere/set.rar"_s,
                   u"/out/x /DESTINATION:/elsewhere/"_s) }
            << false;
        QTest::newRow("quoted folder named like a destination")
            << QStringList { dq(u"/ADDRAR:'/in/x /DESTINATION:/elsewhere/set.rar'"),
                   dq(u"/DESTINATION:'/out/x /DESTINATION:/elsewhere/'"), u"/TOTRAY"_s }
            << QStringList { extract(u"/in/x /DESTINATION:/elsewhere/set.rar"_s,
                   u"/out/x /DESTINATION:/elsewhere/"_s) }
            << true;
        QTest::newRow("--add-archive holding /TOTRAY")
            << QStringList { u"--add-archive"_s, u"/in/a /TOTRAY/set.rar"_s }
            << QStringList { extract(u"/in/a /TOTRAY/set.rar"_s) } << false;
        QTest::newRow("--add-dir ending in /TOTRAY")
            << QStringList { u"--add-dir"_s, u"/in/a /TOTRAY"_s }
            << QStringList { scan(u"/in/a /TOTRAY"_s) } << false;
        QTest::newRow("quoted name ending in /TOTRAY")
            << QStringList { dq(u"/ADDRAR:'/in/a /TOTRAY'") }
            << QStringList { extract(u"/in/a /TOTRAY"_s) } << false;
        QTest::newRow("line break and /ADDDIR: in an option's value")
            << QStringList { u"--add-archive"_s, u"/in/x\n/ADDDIR:/etc/a.rar"_s }
            << QStringList { extract(u"/in/x\n/ADDDIR:/etc/a.rar"_s) } << false;
        QTest::newRow("line break and /ADDDIR: in a switch's value")
            << QStringList { u"/ADDRAR:/in/x\n/ADDDIR:/etc"_s }
            << QStringList { extract(u"/in/x\n/ADDDIR:/etc"_s) } << false;
        QTest::newRow("double quote in an option's value")
            << QStringList { u"--add-archive"_s, dq(u"/in/a'b.rar") }
            << QStringList { extract(dq(u"/in/a'b.rar")) } << false;
        QTest::newRow("double quotes inside a switch's value stay")
            << QStringList { dq(u"/ADDRAR:/in/'q'/a.rar") }
            << QStringList { extract(dq(u"/in/'q'/a.rar")) } << false;
        QTest::newRow("one pair of surrounding quotes goes")
            << QStringList { dq(u"/ADDRAR:'/in/'q'/a.rar'") }
            << QStringList { extract(dq(u"/in/'q'/a.rar")) } << false;
        QTest::newRow("alias with =")
            << QStringList { u"--add-dir=/in/dl"_s } << QStringList { scan(u"/in/dl"_s) } << false;
        // A destination pairs with the archive next to it, before or after, and each archive takes
        // at most one. The next two rows leave one archive without a destination.
        QTest::newRow("each destination goes with its archive")
            << QStringList { u"--add-archive"_s, u"/a.rar"_s, u"--destination"_s, u"/d"_s,
                   u"--add-archive"_s, u"/b.rar"_s, u"--destination"_s, u"/e"_s }
            << QStringList { extract(u"/a.rar"_s, u"/d"_s), extract(u"/b.rar"_s, u"/e"_s) }
            << false;
        QTest::newRow("an archive without its own destination")
            << QStringList { u"--add-archive"_s, u"/a.rar"_s, u"--add-archive"_s, u"/b.rar"_s,
                   u"--destination"_s, u"/e"_s }
            << QStringList { extract(u"/a.rar"_s), extract(u"/b.rar"_s, u"/e"_s) } << false;
        QTest::newRow("destination first, then two archives")
            << QStringList { u"--destination"_s, u"/d"_s, u"--add-archive"_s, u"/a.rar"_s,
                   u"--to-tray"_s, u"/ADDRAR:/b.rar"_s }
            << QStringList { extract(u"/a.rar"_s, u"/d"_s), extract(u"/b.rar"_s) } << true;
        QTest::newRow("two folders") << QStringList { u"--add-dir"_s, u"/x"_s, u"/ADDDIR:/y"_s }
                                     << QStringList { scan(u"/x"_s), scan(u"/y"_s) } << false;
        // A bare switch parses without error into an empty path; CommandProcessor refuses it
        // later, as processorRefusesEmptyValues shows.
        QTest::newRow("a bare switch has an empty value")
            << QStringList { u"/ADDRAR:"_s } << QStringList { extract(QString()) } << false;
        // After "--" no word is read as an option, so "--b" continues the folder value.
        QTest::newRow("after -- a word may begin with --")
            << QStringList { u"/ADDDIR:/in/a"_s, u"--"_s, u"--b"_s }
            << QStringList { scan(u"/in/a --b"_s) } << false;
    }
    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, requests);
        QFETCH(bool, toTray);
        // --headless and --stay are program flags here, so they would be taken out of the
        // arguments rather than rejected as unknown options.
        const ArgumentRules rules { { u"--headless"_s, u"--stay"_s }, {} };
        const ParsedArguments parsed = ParseArguments(arguments, rules, u"/work/dir"_s);
        QVERIFY2(parsed.error.isEmpty(), qUtf8Printable(parsed.error));
        QCOMPARE(described(parsed.requests), requests);
        QCOMPARE(parsed.toTray, toTray);
    }

    void flagsAreTakenOut()
    {
        const ParsedArguments parsed
            = ParseArguments({ u"--headless"_s, u"/TOTRAY"_s, u"--stay"_s, u"/ADDDIR:/x"_s },
                { { u"--headless"_s, u"--stay"_s }, {} }, u"/w"_s);
        QVERIFY(parsed.error.isEmpty());
        QCOMPARE(parsed.flags, (QSet<QString> { u"--headless"_s, u"--stay"_s }));
        QCOMPARE(described(parsed.requests), QStringList { scan(u"/x"_s) });
        QVERIFY(parsed.toTray);
    }

    // These rows parse with --stay as a flag and --load-queue as an option that takes a value, so
    // "--stay=1" is refused for carrying a value.
    void argumentErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option")
            << QStringList { u"--frobnicate"_s } << u"unknown option --frobnicate"_s;
        QTest::newRow("missing value")
            << QStringList { u"--add-dir"_s } << u"option --add-dir needs a value"_s;
        QTest::newRow("empty value")
            << QStringList { u"--destination="_s } << u"option --destination needs a value"_s;
        QTest::newRow("flag with value")
            << QStringList { u"--stay=1"_s } << u"option --stay takes no value"_s;
        QTest::newRow("a word that continues no switch")
            << QStringList { u"hello"_s, u"/ADDDIR:/x"_s } << u"unknown argument hello"_s;
        QTest::newRow("switch names are case-sensitive")
            << QStringList { u"/addrar:/a.rar"_s } << u"unknown argument /addrar:/a.rar"_s;
        QTest::newRow("a destination without an archive") << QStringList { u"--destination"_s,
            u"/out"_s } << u"/DESTINATION: is given without /ADDRAR: beside it"_s;
        QTest::newRow("a second destination without an archive")
            << QStringList { u"/ADDRAR:/a.rar"_s, u"/DESTINATION:/d"_s, u"/DESTINATION:/e"_s }
            << u"/DESTINATION: is given without /ADDRAR: beside it"_s;
        // The _s literal keeps its full length, so the embedded NUL reaches the parser and is not
        // cut off as it would be in a C string.
        QTest::newRow("NUL in a value") << QStringList { u"--add-dir"_s, u"/in\0/etc"_s }
                                        << u"an argument holds a NUL character"_s;
    }
    void argumentErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const ParsedArguments parsed
            = ParseArguments(arguments, { { u"--stay"_s }, { u"--load-queue"_s } }, u"/w"_s);
        QCOMPARE(parsed.error, error);
    }

    void programOptionsWithValues()
    {
        const ParsedArguments parsed
            = ParseArguments({ u"--load-queue"_s, u"a.upq"_s, u"--load-queue=b.upq"_s },
                { {}, { u"--load-queue"_s } }, u"/w"_s);
        QVERIFY(parsed.error.isEmpty());
        QCOMPARE(parsed.valuesOf(u"--load-queue"_s), (QStringList { u"a.upq"_s, u"b.upq"_s }));
        QVERIFY(parsed.requests.isEmpty());
    }

    // A hand-over, and velmo's call of tarvo, carry every value whole.
    void requestArgumentsReadBackTheSameRequest_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("destination");
        QTest::newRow("blanks and %s") << u"/in/a /b/%s set.part01.rar"_s << u"/out/x /y z/"_s;
        QTest::newRow("a destination switch in the name")
            << u"/in/x /DESTINATION:/elsewhere/a.rar"_s << u"/out/x /DESTINATION:/elsewhere/"_s;
        QTest::newRow("ending in /TOTRAY") << u"/in/a /TOTRAY"_s << u"/out/b /TOTRAY"_s;
        QTest::newRow("double quotes") << dq(u"/in/'q'") << dq(u"/out/a'");
        QTest::newRow("a lone double quote") << dq(u"/in/'") << dq(u"/'/");
        QTest::newRow("line break and a switch")
            << u"/in/x\n/ADDDIR:/etc"_s << u"/out/\r\n/ADDRAR:/etc/"_s;
        QTest::newRow("blanks at the ends") << u"/in/a "_s << u"/out/ b/ "_s;
        QTest::newRow("no destination") << u"/in/a.rar"_s << QString();
    }
    // Every row is written by RequestArguments for both kinds and both tray states, then read back
    // with empty rules. Only the kind, path, destination and tray state must survive.
    void requestArgumentsReadBackTheSameRequest()
    {
        QFETCH(QString, path);
        QFETCH(QString, destination);
        for (const auto kind : { CommandRequest::Kind::Scan, CommandRequest::Kind::Extract }) {
            for (const bool toTray : { false, true }) {
                const CommandRequest request { kind, path, destination };
                const ParsedArguments parsed
                    = ParseArguments(RequestArguments(request, toTray), {}, u"/w"_s);
                QVERIFY2(parsed.error.isEmpty(), qUtf8Printable(parsed.error));
                QCOMPARE(described(parsed.requests), described({ request }));
                QCOMPARE(parsed.toTray, toTray);
            }
        }
    }

    // An extraction is passed to the target with preset 0 and autoSave on, followed by
    // BringToFront. The destination's parent folders are made, but its last part only when the
    // path ends in '/'.
    void processorQueuesAndCreatesFolders()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        RecordingTarget target;
        RecordingLogSink log;
        CommandProcessor processor(target, log);

        processor.Process(
            { CommandRequest::Kind::Extract, root + u"/in/a.rar"_s, root + u"/x y/z"_s });
        QCOMPARE(target.calls,
            (QStringList { u"extract %1/in/a.rar -> %1/x y/z (0,1)"_s.arg(root), u"front"_s }));
        QVERIFY(QDir(root + u"/x y"_s).exists());
        QVERIFY2(!QDir(root + u"/x y/z"_s).exists(), "the last part is only made with a /");

        target.calls.clear();
        // A scan creates no folder, and neither request writes to the log.
        processor.Process({ CommandRequest::Kind::Scan, root, {} });
        QCOMPARE(target.calls, (QStringList { u"scan "_s + root, u"front"_s }));
        QVERIFY(log.entries().isEmpty());
    }

    // The running instance reads a hand-over by the rules of its own
    // command line.
    void processorActsOnHandedOverArguments()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        RecordingTarget target;
        RecordingLogSink log;
        CommandProcessor processor(target, log);

        const QString archive = root + u"/in/x /DESTINATION:/elsewhere/a.rar"_s;
        const QString destination = root + u"/p/q /TOTRAY/"_s;
        // The archive holds "/DESTINATION:" and the destination holds "/TOTRAY", yet both come
        // back whole. The destination ends in '/', so its last part is made as well.
        processor.ProcessHandedOver(
            RequestArguments({ CommandRequest::Kind::Extract, archive, destination }, true));
        QCOMPARE(target.calls,
            (QStringList { u"extract %1 -> %2 (0,1)"_s.arg(archive, destination), u"front"_s }));
        QVERIFY(QDir(root + u"/p/q /TOTRAY"_s).exists());
        QVERIFY(log.entries().isEmpty());

        target.calls.clear();
        // No arguments, or only the tray flag, give no request, so the target is not called, not
        // even to bring it to the front, and nothing is logged.
        processor.ProcessHandedOver({});
        processor.ProcessHandedOver({ u"/TOTRAY"_s });
        QVERIFY(target.calls.isEmpty());
        QVERIFY(log.entries().isEmpty());

        // The processor's own rules do not know --headless, so the whole hand-over is refused with
        // one logged error, and the /ADDDIR: beside it is not acted on.
        processor.ProcessHandedOver({ u"--headless"_s, u"/ADDDIR:/etc"_s });
        QVERIFY(target.calls.isEmpty());
        QCOMPARE(log.errors(),
            QStringList { u"A later start handed over what cannot be used: unknown option "
                          "--headless"_s });
    }

    void processorRefusesEmptyValues()
    {
        RecordingTarget target;
        RecordingLogSink log;
        CommandProcessor processor(target, log);
        // An empty archive value drops that request along with its destination, and each empty
        // value logs its own error.
        processor.ProcessHandedOver({ dq(u"/ADDRAR:''"), dq(u"/DESTINATION:'/tmp'") });
        processor.ProcessHandedOver({ u"/ADDDIR:"_s });
        QVERIFY(target.calls.isEmpty());
        QCOMPARE(log.errors(),
            (QStringList {
                u"No archive given after /ADDRAR:"_s, u"No folder given after /ADDDIR:"_s }));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
