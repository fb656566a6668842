#include "common/CommandLineGrammar.h"
#include "common/CommandLineTail.h"
#include "common/CommandProcessor.h"
#include "common/CommandTarget.h"
#include "common/LogFile.h"
#include "common/LogSink.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Test texts are written with ' for each double quote, which keeps them
// readable and out of the way of moc.
QString dq(QStringView text)
{
    QString result = text.toString();
    result.replace(u'\'', u'"');
    return result;
}

class RecordingTarget final : public CommandTarget
{
public:
    void AddScan(const QString &folder) override { calls << u"scan "_s + folder; }
    void AddExtraction(const QString &archive, const QString &destination, int presetResult,
        bool autoSave, int row) override
    {
        calls << u"extract %1 -> %2 (%3,%4,%5)"_s.arg(archive, destination)
                     .arg(presetResult)
                     .arg(autoSave)
                     .arg(row);
    }
    void BringToFront() override { calls << u"front"_s; }

    QStringList calls;
};

class RecordingSink final : public LogSink
{
public:
    RecordingSink()
        : LogSink(m_file)
    { }
    QStringList errors;

protected:
    void showEntry(const LogEntry &entry) override
    {
        if (!entry.prefix.isEmpty())
            errors << entry.text.trimmed();
    }

private:
    LogFile m_file;
};

using Request = CommandLineRequest;

Request scan(const QString &folder)
{
    return Request { folder, std::nullopt, {} };
}

Request extract(const QString &archive, const QString &destination = {})
{
    return Request { std::nullopt, archive, destination };
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void grammar_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<CommandLineRequest>("expected");

        QTest::newRow("empty") << QString() << Request {};
        QTest::newRow("no switch") << u"hello world"_s << Request {};
        QTest::newRow("archive and destination, quoted")
            << dq(u"/ADDRAR:'/in/set.part01.rar' /DESTINATION:'/out/set'")
            << extract(u"/in/set.part01.rar"_s, u"/out/set"_s);
        QTest::newRow("velmo's line with /TOTRAY")
            << dq(u"/ADDRAR:'/in/set.part01.rar' /DESTINATION:'/out/set/' /TOTRAY")
            << extract(u"/in/set.part01.rar"_s, u"/out/set/"_s);
        QTest::newRow("/TOTRAY first, no leading blank")
            << dq(u"/TOTRAY /ADDRAR:'/in/a.rar' /DESTINATION:'/out'")
            << extract(u"/in/a.rar"_s, u"/out"_s);
        QTest::newRow("blanks kept, quotes removed")
            << dq(u"/ADDRAR:'/in/my set/a b.rar' /DESTINATION:'/x y/z'")
            << extract(u"/in/my set/a b.rar"_s, u"/x y/z"_s);
        QTest::newRow("unquoted archive ends at the next switch")
            << u"/ADDRAR:/in/a.rar /DESTINATION:/out"_s << extract(u"/in/a.rar"_s, u"/out"_s);
        QTest::newRow("quoted archive holding \" /\"")
            << dq(u"/ADDRAR:'/in/a /b/c.rar' /DESTINATION:'/out/d /e'")
            << extract(u"/in/a /b/c.rar"_s, u"/out/d /e"_s);
        QTest::newRow("unquoted archive holding \" /\" is cut there")
            << u"/ADDRAR:/in/a /b/c.rar /DESTINATION:/out"_s << extract(u"/in/a"_s, u"/out"_s);
        QTest::newRow("archive without destination")
            << dq(u"/ADDRAR:'/in/a.rar'") << extract(u"/in/a.rar"_s);
        QTest::newRow("destination before archive")
            << dq(u"/DESTINATION:'/out' /ADDRAR:'/in/a.rar'") << extract(u"/in/a.rar"_s, u"/out"_s);
        QTest::newRow("destination without archive") << dq(u"/DESTINATION:'/out'") << Request {};
        QTest::newRow("scan takes the rest of the line")
            << dq(u"/ADDDIR:'/in' /TOTRAY") << scan(u"/in"_s);
        QTest::newRow("unquoted scan folder with blanks")
            << u"/ADDDIR:/in/my downloads"_s << scan(u"/in/my downloads"_s);
        QTest::newRow("quoted scan folder holding \" /\"")
            << dq(u"/ADDDIR:'/in/a /b'") << scan(u"/in/a /b"_s);
        QTest::newRow("lower-case switches are not switches")
            << dq(u"/addrar:'/in/a.rar' /destination:'/out' /adddir:'/x'") << Request {};
        QTest::newRow("/TOTRAY inside a destination survives without its blank") << dq(
            u"/ADDRAR:'/a.rar' /DESTINATION:/out/TOTRAY") << extract(u"/a.rar"_s, u"/out/TOTRAY"_s);
        QTest::newRow("unclosed quote falls back to the plain rule")
            << dq(u"/ADDRAR:'/in/a.rar /DESTINATION:/out") << extract(u"/in/a.rar"_s, u"/out"_s);
        QTest::newRow("unclosed quoted scan folder")
            << dq(u"/ADDDIR:'/in/x /TOTRAY") << scan(u"/in/x"_s);
        QTest::newRow("quote inside an unquoted value is removed")
            << dq(u"/ADDDIR:/in/a'b") << scan(u"/in/ab"_s);
        QTest::newRow("empty quoted archive") << dq(u"/ADDRAR:''") << extract(QString());
        QTest::newRow("switch at the very end") << u"/ADDRAR:"_s << extract(QString());
        QTest::newRow("scan and archive in one line")
            << dq(u"/ADDRAR:'/a.rar' /DESTINATION:'/o' /ADDDIR:'/d'")
            << Request { u"/d"_s, u"/a.rar"_s, dq(u"/o") };
    }
    void grammar()
    {
        QFETCH(QString, tail);
        QFETCH(CommandLineRequest, expected);
        const CommandLineRequest request = ParseCommandLine(tail);
        QCOMPARE(request.scanFolder, expected.scanFolder);
        QCOMPARE(request.archive, expected.archive);
        QCOMPARE(request.destination, expected.destination);
    }

    void tail_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QStringList>("flags");

        QTest::newRow("nothing") << QStringList {} << QString() << QStringList {};
        QTest::newRow("aliases become quoted switches")
            << QStringList { u"--add-archive"_s, u"/in/a b.rar"_s, u"--destination"_s,
                   u"/out/x y/"_s, u"--to-tray"_s }
            << dq(u"/ADDRAR:'/in/a b.rar' /DESTINATION:'/out/x y/' /TOTRAY") << QStringList {};
        QTest::newRow("alias with =")
            << QStringList { u"--add-dir=/in/dl"_s } << dq(u"/ADDDIR:'/in/dl'") << QStringList {};
        QTest::newRow("switch argument gets its value quoted")
            << QStringList { u"/ADDRAR:/in/a b.rar"_s, u"/DESTINATION:/out"_s }
            << dq(u"/ADDRAR:'/in/a b.rar' /DESTINATION:'/out'") << QStringList {};
        QTest::newRow("already quoted value is kept")
            << QStringList { dq(u"/ADDRAR:'/in/a.rar'") } << dq(u"/ADDRAR:'/in/a.rar'")
            << QStringList {};
        QTest::newRow("relative paths are made absolute")
            << QStringList { u"--add-archive"_s, u"set/a.rar"_s, u"/DESTINATION:out/"_s }
            << dq(u"/ADDRAR:'/work/dir/set/a.rar' /DESTINATION:'/work/dir/out/'") << QStringList {};
        QTest::newRow("flags are taken out, order kept")
            << QStringList { u"--headless"_s, u"/TOTRAY"_s, u"--stay"_s, u"/ADDDIR:/x"_s }
            << dq(u"/TOTRAY /ADDDIR:'/x'") << QStringList { u"--headless"_s, u"--stay"_s };
        QTest::newRow("after -- nothing is an option")
            << QStringList { u"--"_s, u"--stay"_s } << u"--stay"_s << QStringList {};
        QTest::newRow("each destination goes with its archive")
            << QStringList { u"--add-archive"_s, u"/a.rar"_s, u"--destination"_s, u"/d"_s,
                   u"--add-archive"_s, u"/b.rar"_s, u"--destination"_s, u"/e"_s }
            << dq(u"/ADDRAR:'/a.rar' /DESTINATION:'/d'|/ADDRAR:'/b.rar' /DESTINATION:'/e'")
            << QStringList {};
        QTest::newRow("an archive without its own destination")
            << QStringList { u"--add-archive"_s, u"/a.rar"_s, u"--add-archive"_s, u"/b.rar"_s,
                   u"--destination"_s, u"/e"_s }
            << dq(u"/ADDRAR:'/a.rar'|/ADDRAR:'/b.rar' /DESTINATION:'/e'") << QStringList {};
        QTest::newRow("destination first, then two archives")
            << QStringList { u"--destination"_s, u"/d"_s, u"--add-archive"_s, u"/a.rar"_s,
                   u"--to-tray"_s, u"/ADDRAR:/b.rar"_s }
            << dq(u"/DESTINATION:'/d' /ADDRAR:'/a.rar' /TOTRAY|/ADDRAR:'/b.rar'") << QStringList {};
        QTest::newRow("two folders")
            << QStringList { u"--add-dir"_s, u"/x"_s, u"--add-dir"_s, u"/y"_s }
            << dq(u"/ADDDIR:'/x'|/ADDDIR:'/y'") << QStringList {};
        QTest::newRow("a bare switch stays as it is")
            << QStringList { u"/ADDRAR:"_s } << u"/ADDRAR:"_s << QStringList {};
    }
    void tail()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, tail);
        QFETCH(QStringList, flags);
        const ArgumentRules rules { { u"--headless"_s, u"--stay"_s }, {} };
        const ParsedArguments parsed = ParseArguments(arguments, rules, u"/work/dir"_s);
        QVERIFY2(parsed.error.isEmpty(), qUtf8Printable(parsed.error));
        QCOMPARE(parsed.tails.join(u'|'), tail);
        QCOMPARE(parsed.flags, QSet<QString>(flags.begin(), flags.end()));
    }

    void tailErrors_data()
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
        QTest::newRow("path with a double quote") << QStringList { u"--add-archive"_s,
            dq(u"/in/a'b.rar") } << dq(u"a path with a double quote cannot be passed: /in/a'b.rar");
    }
    void tailErrors()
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
        QVERIFY(parsed.tails.isEmpty());
    }

    // What the argument vector becomes must parse back to the same paths.
    void tailParsesBackToTheSamePaths()
    {
        const QString archive = u"/in/a /b/%s set.part01.rar"_s;
        const QString destination = u"/out/x /y z/"_s;
        const ParsedArguments parsed = ParseArguments(
            { u"--add-archive"_s, archive, u"--destination"_s, destination, u"--to-tray"_s }, {},
            u"/w"_s);
        QCOMPARE(parsed.tails.size(), 1);
        QCOMPARE(ParseCommandLine(parsed.tails.first()), extract(archive, destination));
    }

    void processorQueuesAndCreatesFolders()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        RecordingTarget target;
        RecordingSink log;
        CommandProcessor processor(target, log);

        processor.ProcessCommandLine(
            u"/ADDRAR:\"%1/in/a.rar\" /DESTINATION:\"%1/x y/z\""_s.arg(root));
        QCOMPARE(target.calls,
            (QStringList { u"extract %1/in/a.rar -> %1/x y/z (0,1,-1)"_s.arg(root), u"front"_s }));
        QVERIFY(QDir(root + u"/x y"_s).exists());
        QVERIFY2(!QDir(root + u"/x y/z"_s).exists(), "the last part is only made with a /");

        target.calls.clear();
        processor.ProcessCommandLine(
            u"/ADDRAR:\"%1/a.rar\" /DESTINATION:\"%1/p/q/\" /TOTRAY"_s.arg(root));
        QCOMPARE(target.calls.size(), 2);
        QVERIFY(QDir(root + u"/p/q"_s).exists());

        target.calls.clear();
        processor.ProcessCommandLine(u"/ADDDIR:\"%1\" /TOTRAY"_s.arg(root));
        QCOMPARE(target.calls, (QStringList { u"scan "_s + root, u"front"_s }));
        QVERIFY(log.errors.isEmpty());
    }

    void processorIgnoresEmptyLinesAndRefusesEmptyValues()
    {
        RecordingTarget target;
        RecordingSink log;
        CommandProcessor processor(target, log);
        processor.ProcessCommandLine(QString());
        processor.ProcessCommandLine(u" /TOTRAY"_s);
        QVERIFY(target.calls.isEmpty());
        QVERIFY(log.errors.isEmpty());

        processor.ProcessCommandLine(u"/ADDRAR:\"\" /DESTINATION:\"/tmp\""_s);
        processor.ProcessCommandLine(u"/ADDDIR:"_s);
        QVERIFY(target.calls.isEmpty());
        QCOMPARE(log.errors,
            (QStringList {
                u"No archive given after /ADDRAR:"_s, u"No folder given after /ADDDIR:"_s }));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
