/*
 * Exercises LogFile through its public calls, then reads the log back from disk and compares exact
 * bytes. Each test works in one temporary folder whose log file init deletes, opens a LogFile,
 * logs through Info, Error and DevInfo (or the LOG_ macros on the shared instance), and usually
 * ends its scope to destroy the object before reading. The helpers split the bytes into CR LF
 * lines, check and strip the 20-character time stamp, and pull out the message of a short-layout
 * line, so every check covers terminators and field separators too.
 */
#include "common/LogFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <latch>
#include <limits>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty array when the file can't be opened, so a log that was never created reads as
// zero lines instead of failing here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The file's lines, each still carrying its CR LF, so a missing or stray
// terminator shows up in the comparison.
QList<QByteArray> linesOf(const QByteArray &content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype end = content.indexOf("\r\n", start);
        // A trailing piece with no CR LF is still returned as the last line, so a cut-off final
        // line is counted: "a\r\nb" gives "a\r\n" and "b". Empty content gives no lines.
        if (end < 0) {
            lines.append(content.mid(start));
            break;
        }
        // end + 2 takes the CR LF into the line and moves start past it.
        lines.append(content.mid(start, end + 2 - start));
        start = end + 2;
    }
    return lines;
}

// Date, space, time and tab make 19 ASCII characters plus the tab, which is why withoutStamp drops
// exactly 20 bytes.
const QRegularExpression StampShape(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\t"_s);

// The line without its time stamp, after checking the stamp's shape.
QByteArray withoutStamp(const QByteArray &line)
{
    const QString text = QString::fromUtf8(line);
    // A malformed stamp comes back tagged with the whole line, so the caller's comparison fails
    // and prints what was written.
    if (!StampShape.match(text).hasMatch())
        return "BAD STAMP: " + line;
    return line.mid(20);
}

// The message field of a short-layout line, without its CR LF.
QByteArray shortMessage(const QByteArray &line)
{
    const QByteArray rest = withoutStamp(line);
    // The first tab ends the level word and the rest up to the CR LF is the message; a long-layout
    // line would keep its source field here, so this is only used at levels that give the short
    // layout.
    const qsizetype tab = rest.indexOf('\t');
    if (tab < 0 || !rest.endsWith("\r\n"))
        return "BAD LINE: " + line;
    // The length is the size minus the level, its tab and the two terminator bytes: for
    // "Error\tkept\r\n" size is 12 and tab is 5, so mid(6, 4) gives "kept".
    return rest.mid(tab + 1, rest.size() - tab - 3);
}

} // namespace

class TestLogFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void levelsFilterAndLayout_data();
    void levelsFilterAndLayout();
    void levelZeroCreatesButWritesNothing();
    void linesReachDiskBeforeClose();
    void lineBreaksBecomeBars_data();
    void lineBreaksBecomeBars();
    void sourceBaseName_data();
    void sourceBaseName();
    void formatsLikePrintf_data();
    void formatsLikePrintf();
    void longMessagesAreCut_data();
    void longMessagesAreCut();
    void cutKeepsUtf8Valid_data();
    void cutKeepsUtf8Valid();
    void errnoIsKept_data();
    void errnoIsKept();
    void errnoIsKeptOnWriteError();
    void errnoIsKeptByOpenAndClose();
    void openAppends();
    void reopenClosesPrevious();
    void openFails_data();
    void openFails();
    void failedOpenClosesPrevious();
    void levelFromSetting_data();
    void levelFromSetting();
    void macrosUseTheProcessWideFile();
    void threadsKeepLinesWhole();

private:
    QString logPath() const { return m_dir.filePath(u"tarvo.log"_s); }

    // One folder for the whole test object, created with it; each test only removes the log inside
    // it.
    QTemporaryDir m_dir;
};

void TestLogFile::init()
{
    QVERIFY(m_dir.isValid());
    // Removing the log first means every test starts from no file, which openAppends and
    // levelZeroCreatesButWritesNothing rely on.
    QFile::remove(logPath());
}

void TestLogFile::levelsFilterAndLayout_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<QByteArray>>("expected");

    // The long layout names this test file; %1, %2, %3 stand for the lines of
    // the Info, Error and DevInfo calls below.
    QTest::newRow("off") << 0 << QList<QByteArray> {};
    QTest::newRow("errors only") << 1 << QList<QByteArray> { "Error\tsecond 2\r\n" };
    QTest::newRow("info and errors")
        << 2 << QList<QByteArray> { "Info\tfirst 1\r\n", "Error\tsecond 2\r\n" };
    // Only level 3 switches to the long layout, adding the source base name and line between level
    // and message, and only it lets DevInfo through.
    QTest::newRow("developer") << 3
                               << QList<QByteArray> { "Info\ttst_logfile.cpp, %1\tfirst 1\r\n",
                                      "Error\ttst_logfile.cpp, %2\tsecond 2\r\n",
                                      "DevInfo\ttst_logfile.cpp, %3\tthird 3\r\n" };
}

void TestLogFile::levelsFilterAndLayout()
{
    QFETCH(int, level);
    QFETCH(QList<QByteArray>, expected);

    {
        // Destroyed at the closing brace, before the file is read back.
        LogFile log;
        log.SetLevel(level);
        QCOMPARE(log.level(), level);
        QVERIFY(log.Open(logPath()));
        // __LINE__ + 1 is the line of the call just below, the number the long layout must print.
        const int infoLine = __LINE__ + 1;
        // A made-up path whose last component is this file's name, so level 3 expects the same
        // base name as for __FILE__.
        log.Info("/some/where/tests/core/tst_logfile.cpp", infoLine, "first %d", 1);
        const int errorLine = __LINE__ + 1;
        log.Error(__FILE__, errorLine, "second %d", 2);
        const int devLine = __LINE__ + 1;
        log.DevInfo(__FILE__, devLine, "third %d", 3);
        // Placeholders are filled only after the calls, once the line numbers are known; rows
        // without placeholders are left as they are.
        for (QByteArray &line : expected)
            line.replace("%1", QByteArray::number(infoLine))
                .replace("%2", QByteArray::number(errorLine))
                .replace("%3", QByteArray::number(devLine));
    }

    const QList<QByteArray> lines = linesOf(readAll(logPath()));
    // Comparing counts first keeps the loop below from indexing past either list.
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(withoutStamp(lines.at(i)), expected.at(i));
}

void TestLogFile::levelZeroCreatesButWritesNothing()
{
    // No SetLevel call: the default level must filter all three calls, yet Open still creates an
    // empty file.
    LogFile log;
    QVERIFY(log.Open(logPath()));
    log.Info(__FILE__, __LINE__, "info");
    log.Error(__FILE__, __LINE__, "error");
    log.DevInfo(__FILE__, __LINE__, "devinfo");
    QVERIFY(QFile::exists(logPath()));
    QCOMPARE(QFile(logPath()).size(), 0);
}

void TestLogFile::linesReachDiskBeforeClose()
{
    LogFile log;
    log.SetLevel(LogFile::ErrorsOnly);
    QVERIFY(log.Open(logPath()));
    log.Error(__FILE__, __LINE__, "kept");
    // Still open: the line must already be on disk.
    const QList<QByteArray> lines = linesOf(readAll(logPath()));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(shortMessage(lines.at(0)), QByteArray("kept"));
}

void TestLogFile::lineBreaksBecomeBars_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("expected");
    // Each CR and each LF becomes its own bar, including the CR LF that arrives through %s, so
    // "a\r\nb\nc\rd\r\n" turns into "a||b|c|d||" and the line keeps a single terminator.
    QTest::newRow("short") << 1 << QByteArray("Error\ta||b|c|d||\r\n");
    // At level 3 the same message follows the source field "x.cpp, 7".
    QTest::newRow("long") << 3 << QByteArray("Error\tx.cpp, 7\ta||b|c|d||\r\n");
}

void TestLogFile::lineBreaksBecomeBars()
{
    QFETCH(int, level);
    QFETCH(QByteArray, expected);
    {
        LogFile log;
        log.SetLevel(level);
        QVERIFY(log.Open(logPath()));
        log.Error("x.cpp", 7, "a\r\nb\nc\rd%s", "\r\n");
    }
    const QList<QByteArray> lines = linesOf(readAll(logPath()));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(withoutStamp(lines.at(0)), expected);
}

void TestLogFile::sourceBaseName_data()
{
    QTest::addColumn<QByteArray>("sourceFile");
    QTest::addColumn<QByteArray>("baseName");
    // Everything up to the last slash is dropped, whether the path is absolute, relative, bare or
    // directly under the root.
    QTest::newRow("absolute") << QByteArray("/build/src/core/Unpacker.cpp")
                              << QByteArray("Unpacker.cpp");
    QTest::newRow("relative") << QByteArray("core/Unpacker.cpp") << QByteArray("Unpacker.cpp");
    QTest::newRow("bare") << QByteArray("Unpacker.cpp") << QByteArray("Unpacker.cpp");
    QTest::newRow("root") << QByteArray("/Unpacker.cpp") << QByteArray("Unpacker.cpp");
}

void TestLogFile::sourceBaseName()
{
    QFETCH(QByteArray, sourceFile);
    QFETCH(QByteArray, baseName);
    {
        LogFile log;
        log.SetLevel(LogFile::Developer);
        QVERIFY(log.Open(logPath()));
        log.DevInfo(sourceFile.constData(), 42, "m");
    }
    const QList<QByteArray> lines = linesOf(readAll(logPath()));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(withoutStamp(lines.at(0)), "DevInfo\t" + baseName + ", 42\tm\r\n");
}

void TestLogFile::formatsLikePrintf_data()
{
    QTest::addColumn<QByteArray>("expected");
    // Passed as the argument of "%s", the text is never parsed as a format, so its own %s and %d
    // appear literally.
    QTest::newRow("literal percent-s as data") << QByteArray("100%s %d done.rar");
    QTest::newRow("non-ascii") << QByteArray("\xc3\x84rger \xe2\x9c\x93.rar");
    // An empty message still yields a full line, with an empty message field.
    QTest::newRow("empty") << QByteArray();
}

void TestLogFile::formatsLikePrintf()
{
    QFETCH(QByteArray, expected);
    {
        LogFile log;
        log.SetLevel(LogFile::ErrorsOnly);
        QVERIFY(log.Open(logPath()));
        log.Error(__FILE__, __LINE__, "%s", expected.constData());
        // %.3s takes three characters of "abcdef", so the expected message is "3 of seven: xabc".
        log.Error(__FILE__, __LINE__, "%d of %s: %c%.3s", 3, "seven", 'x', "abcdef");
    }
    const QList<QByteArray> lines = linesOf(readAll(logPath()));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(shortMessage(lines.at(0)), expected);
    QCOMPARE(shortMessage(lines.at(1)), QByteArray("3 of seven: xabc"));
}

void TestLogFile::longMessagesAreCut_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("written");
    // Message bytes kept: up to 1023 a message is written whole, anything longer is cut to 1023.
    QTest::newRow("short") << 10 << 10;
    QTest::newRow("just fits") << 1023 << 1023;
    QTest::newRow("one over") << 1024 << 1023;
    QTest::newRow("far over") << 2000 << 1023;
}

void TestLogFile::longMessagesAreCut()
{
    QFETCH(int, length);
    QFETCH(int, written);
    QByteArray message;
    // Letters cycle a to z, so a cut that dropped or shifted bytes would not match the expected
    // prefix.
    for (int i = 0; i < length; ++i)
        message += char('a' + i % 26);
    {
        LogFile log;
        log.SetLevel(LogFile::InfoAndErrors);
        QVERIFY(log.Open(logPath()));
        log.Info(__FILE__, __LINE__, "%s", message.constData());
        // A second line checks that the cut message still ends in its own CR LF and does not run
        // into the next line.
        log.Info(__FILE__, __LINE__, "next");
    }
    const QList<QByteArray> lines = linesOf(readAll(logPath()));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(shortMessage(lines.at(0)), message.left(written));
    QCOMPARE(shortMessage(lines.at(1)), QByteArray("next"));
}

void TestLogFile::cutKeepsUtf8Valid_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("written");

    const QByteArray twoBytes("\xc3\xa9");
    const QByteArray threeBytes("\xe2\x82\xac");
    const QByteArray fourBytes("\xf0\x9f\x98\x80");
    // The 1023-byte limit falls inside a character: 1022 padding bytes leave room for only its
    // first byte, so the cut backs off to 1022; with 1021 both bytes fit and the cut lands inside
    // "zz" at 1023.
    QTest::newRow("2-byte split") << 1022 << twoBytes + "zz" << 1022;
    QTest::newRow("2-byte fits") << 1021 << twoBytes + "zz" << 1023;
    // A partly fitting sequence is dropped whole: with a 3-byte character, 1022 or 1021 padding
    // bytes leave one or two of its bytes below the limit, while 1020 fits all three.
    QTest::newRow("3-byte split after 1") << 1022 << threeBytes + "zz" << 1022;
    QTest::newRow("3-byte split after 2") << 1021 << threeBytes + "zz" << 1021;
    QTest::newRow("3-byte fits") << 1020 << threeBytes + "zz" << 1023;
    // For a 4-byte character, 1020 padding leaves three of its bytes and 1022 leaves one; both
    // drop it, while 1019 fits it exactly.
    QTest::newRow("4-byte split after 3") << 1020 << fourBytes + "zz" << 1020;
    QTest::newRow("4-byte split after 1") << 1022 << fourBytes + "zz" << 1022;
    QTest::newRow("4-byte fits") << 1019 << fourBytes + "zz" << 1023;
    // 400 three-byte characters are 1200 bytes and 341 of them make exactly 1023, so nothing backs
    // off; 300 four-byte ones stop at 255 whole characters, 1020 bytes, as 1023 lies three bytes
    // into the 256th.
    QTest::newRow("all multi-byte") << 0 << threeBytes.repeated(400) << 1023;
    QTest::newRow("all multi-byte, split") << 0 << fourBytes.repeated(300) << 1020;
}

void TestLogFile::cutKeepsUtf8Valid()
{
    QFETCH(int, padding);
    QFETCH(QByteArray, tail);
    QFETCH(int, written);
    const QByteArray message = QByteArray(padding, 'a') + tail;
    {
        LogFile log;
        log.SetLevel(LogFile::ErrorsOnly);
        QVERIFY(log.Open(logPath()));
        log.Error(__FILE__, __LINE__, "%s", message.constData());
    }
    // value(0) gives an empty array when no line was written, which the helpers turn into a tagged
    // value that cannot equal the expected prefix.
    const QByteArray logged = shortMessage(linesOf(readAll(logPath())).value(0));
    QCOMPARE(logged, message.left(written));
    // The cut must never leave part of a multi-byte sequence at the end.
    QVERIFY(QUtf8StringView(logged).isValidUtf8());
}

void TestLogFile::errnoIsKept_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("open");
    // Every level, with and without an open file, so both the filtered calls and the writing calls
    // are covered.
    for (int level = 0; level <= 3; ++level) {
        QTest::addRow("level %d, open", level) << level << true;
        QTest::addRow("level %d, not open", level) << level << false;
    }
}

void TestLogFile::errnoIsKept()
{
    QFETCH(int, level);
    QFETCH(bool, open);
    LogFile log;
    log.SetLevel(level);
    if (open)
        QVERIFY(log.Open(logPath()));

    errno = 1234;
    log.Info(__FILE__, __LINE__, "info %s", "x");
    QCOMPARE(errno, 1234);
    log.Error(__FILE__, __LINE__, "error %s", "x");
    QCOMPARE(errno, 1234);
    log.DevInfo(__FILE__, __LINE__, "devinfo %s", "x");
    QCOMPARE(errno, 1234);
    // 3000 bytes also drives the cut to 1023.
    log.Error(__FILE__, __LINE__, "%s", QByteArray(3000, 'x').constData());
    QCOMPARE(errno, 1234);
}

void TestLogFile::errnoIsKeptOnWriteError()
{
    // Every write to /dev/full fails and sets errno on the way.
    LogFile log;
    // Developer level, so both calls below really try to write.
    log.SetLevel(LogFile::Developer);
    // Open can fail where /dev/full does not exist; the test is then skipped, not failed.
    if (!log.Open(u"/dev/full"_s))
        QSKIP("/dev/full is not available");
    errno = 1234;
    log.Error(__FILE__, __LINE__, "lost");
    QCOMPARE(errno, 1234);
    log.Info(__FILE__, __LINE__, "lost too");
    QCOMPARE(errno, 1234);
}

void TestLogFile::errnoIsKeptByOpenAndClose()
{
    LogFile log;
    errno = 1234;
    // A missing folder makes Open fail; errno must still hold the value set above, not the
    // failure's code.
    QVERIFY(!log.Open(m_dir.filePath(u"missing/tarvo.log"_s)));
    QCOMPARE(errno, 1234);
    QVERIFY(log.Open(logPath()));
    QCOMPARE(errno, 1234);
    log.Close();
    QCOMPARE(errno, 1234);
}

void TestLogFile::openAppends()
{
    {
        // A write-only open truncates, so the file holds just this unstamped line before LogFile
        // sees it.
        QFile earlier(logPath());
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("from before\r\n");
    }
    {
        LogFile first;
        first.SetLevel(LogFile::ErrorsOnly);
        QVERIFY(first.Open(logPath()));
        first.Error(__FILE__, __LINE__, "first run");
    }
    {
        LogFile second;
        second.SetLevel(LogFile::ErrorsOnly);
        QVERIFY(second.Open(logPath()));
        second.Error(__FILE__, __LINE__, "second run");
        // Opening the same file again on the same object keeps it too.
        QVERIFY(second.Open(logPath()));
        second.Error(__FILE__, __LINE__, "reopened");
    }
    const QList<QByteArray> lines = linesOf(readAll(logPath()));
    QCOMPARE(lines.size(), 4);
    // The seeded line is compared raw since it has no stamp; the three logged lines after it show
    // that no Open truncated the file.
    QCOMPARE(lines.at(0), QByteArray("from before\r\n"));
    QCOMPARE(shortMessage(lines.at(1)), QByteArray("first run"));
    QCOMPARE(shortMessage(lines.at(2)), QByteArray("second run"));
    QCOMPARE(shortMessage(lines.at(3)), QByteArray("reopened"));
}

void TestLogFile::reopenClosesPrevious()
{
    const QString otherPath = m_dir.filePath(u"other.log"_s);
    QFile::remove(otherPath);
    {
        LogFile log;
        log.SetLevel(LogFile::ErrorsOnly);
        QVERIFY(log.Open(logPath()));
        log.Error(__FILE__, __LINE__, "one");
        // Opening another path moves logging there; "one" must stay only in the first file.
        QVERIFY(log.Open(otherPath));
        log.Error(__FILE__, __LINE__, "two");
        log.Close();
        // After Close the call goes nowhere: neither file gets another line.
        log.Error(__FILE__, __LINE__, "after close");
    }
    const QList<QByteArray> first = linesOf(readAll(logPath()));
    const QList<QByteArray> second = linesOf(readAll(otherPath));
    QCOMPARE(first.size(), 1);
    QCOMPARE(shortMessage(first.at(0)), QByteArray("one"));
    QCOMPARE(second.size(), 1);
    QCOMPARE(shortMessage(second.at(0)), QByteArray("two"));
}

void TestLogFile::openFails_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("missing folder") << u"missing/tarvo.log"_s;
    QTest::newRow("path is a folder") << u"."_s;
    QTest::newRow("empty path") << QString();
}

void TestLogFile::openFails()
{
    QFETCH(QString, relativePath);
    // The empty row passes an empty path itself, not one joined to the folder.
    const QString path = relativePath.isEmpty() ? QString() : m_dir.filePath(relativePath);
    LogFile log;
    log.SetLevel(LogFile::Developer);
    QVERIFY(!log.Open(path));
    // Logging without a file is silent and harmless.
    log.Error(__FILE__, __LINE__, "nowhere");
    log.Info(__FILE__, __LINE__, "nowhere");
    log.DevInfo(__FILE__, __LINE__, "nowhere");
    // Logging after a failed Open must not create the missing folder.
    QVERIFY(!QFile::exists(m_dir.filePath(u"missing"_s)));
    // A later good path still works.
    QVERIFY(log.Open(logPath()));
    log.Error(__FILE__, __LINE__, "somewhere");
    // Only "somewhere" is counted: the calls made without a file left nothing to append to.
    QCOMPARE(linesOf(readAll(logPath())).size(), 1);
}

void TestLogFile::failedOpenClosesPrevious()
{
    LogFile log;
    log.SetLevel(LogFile::ErrorsOnly);
    QVERIFY(log.Open(logPath()));
    log.Error(__FILE__, __LINE__, "before");
    // The failed Open also drops the file opened before it, so "after" is not written there; the
    // read happens while the object still exists.
    QVERIFY(!log.Open(m_dir.filePath(u"missing/tarvo.log"_s)));
    log.Error(__FILE__, __LINE__, "after");
    const QList<QByteArray> lines = linesOf(readAll(logPath()));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(shortMessage(lines.at(0)), QByteArray("before"));
}

void TestLogFile::levelFromSetting_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("level");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
    // Only 0, 1 and 2 pass through; every other setting, 3 and the int extremes included, becomes
    // 1, so the Developer level can't come from a setting.
    QTest::newRow("3 is not developer") << 3 << 1;
    QTest::newRow("7") << 7 << 1;
    QTest::newRow("-1") << -1 << 1;
    QTest::newRow("int max") << std::numeric_limits<int>::max() << 1;
    QTest::newRow("int min") << std::numeric_limits<int>::min() << 1;
}

void TestLogFile::levelFromSetting()
{
    QFETCH(int, setting);
    QFETCH(int, level);
    QCOMPARE(LogLevelFromSetting(setting), level);
}

void TestLogFile::macrosUseTheProcessWideFile()
{
    // instance() must return the same object on every call, since the macros log through it.
    LogFile &log = LogFile::instance();
    QCOMPARE(&LogFile::instance(), &log);
    log.SetLevel(LogFile::Developer);
    QVERIFY(log.Open(logPath()));
    const int infoLine = __LINE__ + 1;
    // The macros supply this file and line themselves, as the expected lines below show.
    LOG_INFO("info %d", 1);
    const int errorLine = __LINE__ + 1;
    LOG_ERROR("error %s", "two");
    const int devLine = __LINE__ + 1;
    LOG_DEVINFO("dev");
    // Closing and turning the level off keeps the process-wide instance from writing anything once
    // this test ends.
    log.Close();
    log.SetLevel(LogFile::Off);

    const QList<QByteArray> lines = linesOf(readAll(logPath()));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(withoutStamp(lines.at(0)),
        "Info\ttst_logfile.cpp, " + QByteArray::number(infoLine) + "\tinfo 1\r\n");
    QCOMPARE(withoutStamp(lines.at(1)),
        "Error\ttst_logfile.cpp, " + QByteArray::number(errorLine) + "\terror two\r\n");
    QCOMPARE(withoutStamp(lines.at(2)),
        "DevInfo\ttst_logfile.cpp, " + QByteArray::number(devLine) + "\tdev\r\n");
}

void TestLogFile::threadsKeepLinesWhole()
{
    // 8 threads keep each thread index to one digit, which the pattern's single \d relies on.
    constexpr int Threads = 8;
    constexpr int Lines = 2000;
    {
        LogFile log;
        log.SetLevel(LogFile::InfoAndErrors);
        QVERIFY(log.Open(logPath()));
        // Released together, so the threads really do overlap.
        std::latch start(Threads);
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&log, &start, t] {
                start.arrive_and_wait();
                // Odd n logs Info and even n Error; %0200d with 0 adds 200 zeros, which the check
                // below matches exactly.
                for (int n = 0; n < Lines; ++n) {
                    // Long enough that a split write would show.
                    if (n % 2)
                        log.Info(__FILE__, __LINE__, "thread %d line %d %0200d", t, n, 0);
                    else
                        log.Error(__FILE__, __LINE__, "thread %d line %d %0200d", t, n, 0);
                }
            });
        for (std::thread &thread : threads)
            thread.join();
    }

    const QList<QByteArray> lines = linesOf(readAll(logPath()));
    // At InfoAndErrors both kinds are written, so every call must yield exactly one line: 8 × 2000
    // = 16000.
    QCOMPARE(lines.size(), Threads * Lines);
    const QRegularExpression shape(u"^(Info|Error)\\tthread (\\d) line (\\d+) 0{200}\\r\\n$"_s);
    // next[t] is the line number expected next from thread t: each thread's lines must arrive in
    // order with none lost or repeated, while threads may interleave.
    int next[Threads] = {};
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch match = shape.match(QString::fromUtf8(withoutStamp(line)));
        // A line broken up by another thread's write fails the whole-line pattern, and its bytes
        // are printed.
        QVERIFY2(match.hasMatch(), line.constData());
        const int t = match.captured(2).toInt();
        const int n = match.captured(3).toInt();
        QVERIFY(t < Threads);
        QCOMPARE(n, next[t]);
        QCOMPARE(match.captured(1), n % 2 ? u"Info"_s : u"Error"_s);
        ++next[t];
    }
    // Every counter must reach 2000, so no thread's last lines went missing.
    for (int t = 0; t < Threads; ++t)
        QCOMPARE(next[t], Lines);
}

// Runs the test object without a GUI application; the moc include supplies the Q_OBJECT code for a
// class declared in this .cpp.
QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"
