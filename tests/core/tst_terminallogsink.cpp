/*
 * Checks that log sinks show each entry with a time stamp, a prefix and its text attributes, that
 * they write the log file only at the levels that allow it, and that they render to a stream with
 * or without ANSI colour. Each test builds a LogFile, wraps it in a RecordingLogSink or a
 * TerminalLogSink that writes to a file or a pseudo terminal, and adds entries through the add
 * helper. It then compares what was shown or written after masking the time stamps, which vary.
 * init clears the shared temporary directory's two files before every row, so each row starts from
 * empty output. The threaded test also proves that concurrent writers never split an entry.
 */
#include "RecordingLogSink.h"
#include "TerminalLogSink.h"
#include "common/LogFile.h"
#include "common/LogSink.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <latch>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

// Registered so that addColumn and QFETCH can carry these types as test data.
Q_DECLARE_METATYPE(LogColour)
Q_DECLARE_METATYPE(TerminalLogSink::Colours)

char *toString(const LogColour &colour)
{
    const QByteArray text = QByteArray::number(colour.red) + ',' + QByteArray::number(colour.green)
        + ',' + QByteArray::number(colour.blue);
    return qstrdup(text.constData());
}

namespace {

// Picks which sink method add calls; data rows store it as an int column.
enum Operation { Plain, Information, Error, Welcome };

// For Welcome the colour, underline and bold are dropped because AddWelcome takes only the text;
// callers pass them anyway so that one row layout fits every operation.
void add(LogSink &sink, Operation op, const QString &text, LogColour colour = LogColours::Black,
    bool underline = false, bool bold = false)
{
    switch (op) {
    case Plain:
        sink.AddPlain(text, colour, underline, bold);
        break;
    case Information:
        sink.AddInformation(text, colour, underline, bold);
        break;
    case Error:
        sink.AddError(text, colour, underline, bold);
        break;
    case Welcome:
        sink.AddWelcome(text);
        break;
    }
}

// Lets FilePtr close the stream when it goes out of scope, so a QVERIFY that returns early still
// releases it.
struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Gives an empty array when the file cannot be opened, for example a log that was never created,
// so the comparison fails on content instead of stopping.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Splits into lines that each keep their '\n'. The empty piece after a final newline is dropped,
// so "a\nb\n" gives ["a\n", "b\n"], and an unterminated last line still gets a '\n'.
QList<QByteArray> outputLines(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        line += '\n';
    return lines;
}

// Matches "[hh:mm:ss] " with hours 00 to 23 and seconds up to 60, which allows a leap second; that
// is 11 characters, and tests check the length separately.
const QRegularExpression StampShape(u"\\[([01]\\d|2[0-3]):[0-5]\\d:([0-5]\\d|60)\\] "_s);

// The time varies; everything else is compared byte for byte.
QByteArray withStampMasked(const QByteArray &text)
{
    QString masked = QString::fromUtf8(text);
    const QRegularExpressionMatch match = StampShape.match(masked);
    // Only the first match is replaced, so later text that looks like a stamp is compared as it
    // stands.
    if (match.hasMatch())
        masked.replace(match.capturedStart(), match.capturedLength(), u"[STAMP] "_s);
    return masked.toUtf8();
}

// A log file line with its time stamp dropped and the source line number of a
// long-layout line masked.
QByteArray fileLineMasked(const QByteArray &line)
{
    // The file stamp "yyyy-mm-dd hh:mm:ss" plus its tab is exactly 20 characters, which is the
    // count removed below.
    static const QRegularExpression fileStamp(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\t"_s);
    // A long-layout line is a level word, a tab, a source file name, a comma and a number; the
    // number becomes N so rows can expect "LogSink.cpp, N".
    static const QRegularExpression lineNumber(u"^(\\w+\\t[^\\t]+), \\d+\\t"_s);
    QString text = QString::fromUtf8(line);
    // A line without a file stamp is returned marked, so the comparison shows it instead of
    // silently checking a shifted line.
    if (!fileStamp.match(text).hasMatch())
        return "BAD STAMP: " + line;
    text.remove(0, 20);
    text.replace(lineNumber, u"\\1, N\t"_s);
    return text.toUtf8();
}

QList<QByteArray> fileLines(const QString &path)
{
    QList<QByteArray> lines;
    const QByteArray content = readAll(path);
    // Every logged line ends in "\r\n". Splitting on '\n' leaves the '\r', and appending '\n'
    // again restores the full ending the rows expect. Blank pieces, such as the one after the last
    // line, are skipped.
    for (const QByteArray &line : content.split('\n')) {
        if (!line.isEmpty())
            lines.append(fileLineMasked(line + '\n'));
    }
    return lines;
}

} // namespace

class TestTerminalLogSink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void operations_data();
    void operations();
    void textIsNeverAFormat_data();
    void textIsNeverAFormat();
    void welcomeLine_data();
    void welcomeLine();

    void terminalOutput_data();
    void terminalOutput();
    void autoColoursOnATerminal();
    void controlCharactersSanitised_data();
    void controlCharactersSanitised();
    void threadsKeepEntriesWhole();

private:
    // Both paths lie in m_dir, which lives as long as the test object, so every test function
    // shares one directory.
    QString logPath() const { return m_dir.filePath(u"tarvo.log"_s); }
    QString outPath() const { return m_dir.filePath(u"terminal.txt"_s); }

    QTemporaryDir m_dir;
};

// Runs before each test function and before each of its data rows, so no row sees a log or output
// file left by an earlier one.
void TestTerminalLogSink::init()
{
    QVERIFY(m_dir.isValid());
    QFile::remove(logPath());
    QFile::remove(outPath());
}

// Levels 1, 2 and 3 go with the row names errors only, info and errors, and developer. At level 1
// only errors reach the file. At level 3 each entry writes a long line with a source location
// followed by a DevInfo line. Plain text is filed only at level 3.
void TestTerminalLogSink::operations_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("level");
    QTest::addColumn<LogColour>("colour");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<LogColour>("prefixColour");
    QTest::addColumn<QList<QByteArray>>("file");

    const QString text = u"Archive set.rar"_s;
    // The shown text gets "\r\n" appended. In the file each line break inside a message becomes
    // '|', so that ending appears as "||" before the file's own line end.
    const QByteArray plain = "Archive set.rar||\r\n";
    const QByteArray info = "Info\t" + plain;
    const QByteArray error = "Error\t" + plain;
    const QByteArray longInfo = "Info\tLogSink.cpp, N\t" + plain;
    const QByteArray longError = "Error\tLogSink.cpp, N\t" + plain;
    const QByteArray longDev = "DevInfo\tLogSink.cpp, N\t" + plain;

    QTest::newRow("plain, info and errors")
        << int(Plain) << 2 << LogColours::Black << false << false << QString() << LogColours::Black
        << QList<QByteArray> {};
    QTest::newRow("plain, developer")
        << int(Plain) << 3 << LogColours::Finished << true << false << QString()
        << LogColours::Black << QList<QByteArray> { longDev };
    QTest::newRow("information, errors only")
        << int(Information) << 1 << LogColours::Black << false << false << u"Information: "_s
        << LogColours::InformationPrefix << QList<QByteArray> {};
    QTest::newRow("information, info and errors")
        << int(Information) << 2 << LogColours::Started << false << true << u"Information: "_s
        << LogColours::InformationPrefix << QList<QByteArray> { info };
    QTest::newRow("information, developer")
        << int(Information) << 3 << LogColours::Black << false << false << u"Information: "_s
        << LogColours::InformationPrefix << QList<QByteArray> { longInfo, longDev };
    QTest::newRow("error, errors only")
        << int(Error) << 1 << LogColours::FileError << true << true << u"*Error*: "_s
        << LogColours::ErrorPrefix << QList<QByteArray> { error };
    QTest::newRow("error, info and errors")
        << int(Error) << 2 << LogColours::Black << false << false << u"*Error*: "_s
        << LogColours::ErrorPrefix << QList<QByteArray> { error };
    QTest::newRow("error, developer")
        << int(Error) << 3 << LogColours::Black << false << false << u"*Error*: "_s
        << LogColours::ErrorPrefix << QList<QByteArray> { longError, longDev };
}

// Checks one shown entry field by field, then the log file against the row's expected lines.
void TestTerminalLogSink::operations()
{
    QFETCH(int, op);
    QFETCH(int, level);
    QFETCH(LogColour, colour);
    QFETCH(bool, underline);
    QFETCH(bool, bold);
    QFETCH(QString, prefix);
    QFETCH(LogColour, prefixColour);
    QFETCH(QList<QByteArray>, file);

    LogFile log;
    log.SetLevel(level);
    QVERIFY(log.Open(logPath()));
    RecordingLogSink sink(log);
    add(sink, Operation(op), u"Archive set.rar"_s, colour, underline, bold);

    const QList<LogEntry> entries = sink.shown();
    QCOMPARE(entries.size(), 1);
    const LogEntry &entry = entries.first();
    QVERIFY2(StampShape.match(entry.stamp).hasMatch(), qUtf8Printable(entry.stamp));
    // Eleven characters is exactly "[hh:mm:ss] ", so nothing else may be added to the stamp.
    QCOMPARE(entry.stamp.size(), 11);
    // Only welcome entries are centred; these operations never are.
    QVERIFY(!entry.centred);
    QCOMPARE(entry.prefix, prefix);
    QCOMPARE(entry.prefixColour, prefixColour);
    QCOMPARE(entry.text, u"Archive set.rar\r\n"_s);
    QCOMPARE(entry.textColour, colour);
    QCOMPARE(entry.underline, underline);
    QCOMPARE(entry.bold, bold);

    // An empty list means the entry must leave no line at all at this level.
    QCOMPARE(fileLines(logPath()), file);
}

void TestTerminalLogSink::textIsNeverAFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("message");
    // Conversion specifiers must come through literally, with none of them expanded.
    QTest::newRow("conversions") << u"100%s %d %n %%.rar"_s << QByteArray("100%s %d %n %%.rar||");
    QTest::newRow("non-ascii") << u"Ärger ✓ 日本.rar"_s
                               << QByteArray(
                                      "\xc3\x84rger \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac.rar||");
    // Empty text still writes one file line made of the ending alone.
    QTest::newRow("empty") << QString() << QByteArray("||");
}

void TestTerminalLogSink::textIsNeverAFormat()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, message);

    LogFile log;
    // Info and errors lets both calls reach the file, error first in call order; only the first
    // entry's shown text is checked below.
    log.SetLevel(LogFile::InfoAndErrors);
    QVERIFY(log.Open(logPath()));
    RecordingLogSink sink(log);
    sink.AddError(text);
    sink.AddInformation(text);

    const QList<LogEntry> entries = sink.shown();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).text, text + u"\r\n"_s);
    const QList<QByteArray> expected { "Error\t" + message + "\r\n", "Info\t" + message + "\r\n" };
    QCOMPARE(fileLines(logPath()), expected);
}

void TestTerminalLogSink::welcomeLine_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("centred");
    // Welcome entries are centred whatever their text, while other operations with the same phrase
    // are not, so centring follows the operation.
    QTest::newRow("welcome with version") << int(Welcome) << u"Welcome to Tarvo 0.1.0.0"_s << true;
    QTest::newRow("welcome, any text") << int(Welcome) << u"Hello"_s << true;
    // An archive name can start with the welcome phrase; its entry keeps its time.
    QTest::newRow("plain starting with the phrase")
        << int(Plain) << u"Welcome to Tarvo 0.1.0.0"_s << false;
    QTest::newRow("information starting with the phrase")
        << int(Information) << u"Welcome to Tarvo.part1.rar"_s << false;
    QTest::newRow("error starting with the phrase")
        << int(Error) << u"Welcome to Tarvo.zip"_s << false;
}

void TestTerminalLogSink::welcomeLine()
{
    QFETCH(int, op);
    QFETCH(QString, text);
    QFETCH(bool, centred);

    // The LogFile is never opened here; only the shown entry is examined.
    LogFile log;
    RecordingLogSink sink(log);
    add(sink, Operation(op), text, LogColours::Welcome, true, true);

    const QList<LogEntry> entries = sink.shown();
    QCOMPARE(entries.size(), 1);
    const LogEntry &entry = entries.first();
    QCOMPARE(entry.centred, centred);
    if (centred)
        QCOMPARE(entry.stamp, u" "_s);
    else
        QVERIFY2(StampShape.match(entry.stamp).hasMatch() && entry.stamp.size() == 11,
            qUtf8Printable(entry.stamp));
    QCOMPARE(entry.text, text + u"\r\n"_s);
    QCOMPARE(entry.textColour, LogColours::Welcome);
    QVERIFY(entry.underline);
    QVERIFY(entry.bold);
}

void TestTerminalLogSink::terminalOutput_data()
{
    using C = TerminalLogSink::Colours;
    QTest::addColumn<C>("mode");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("text");
    QTest::addColumn<LogColour>("colour");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QByteArray>("expected");

    // 24-bit foreground colour sequences, ESC[38;2;r;g;bm, each ended by the ESC[0m reset. The
    // stamp and each prefix carry their own colour.
    const QByteArray stamp = "\x1b[38;2;150;150;150m[STAMP] \x1b[0m";
    const QByteArray errorPrefix = "\x1b[38;2;255;0;0m*Error*: \x1b[0m";
    const QByteArray infoPrefix = "\x1b[38;2;0;0;190mInformation: \x1b[0m";

    // Plain: no escape sequence at all, whatever the attributes.
    for (C mode : { C::Off, C::Auto }) {
        const char *name = mode == C::Off ? "off" : "auto, not a terminal";
        QTest::addRow("%s: plain", name)
            << mode << int(Plain) << u"Extracting"_s << LogColours::Black << false << false
            << QByteArray("[STAMP] Extracting\n");
        QTest::addRow("%s: information", name)
            << mode << int(Information) << u"Extracting a.rar"_s << LogColours::Started << false
            << false << QByteArray("[STAMP] Information: Extracting a.rar\n");
        QTest::addRow("%s: error, underline, bold", name)
            << mode << int(Error) << u"CRC failed"_s << LogColours::FileError << true << true
            << QByteArray("[STAMP] *Error*: CRC failed\n");
        // The welcome line has a single-space stamp with no brackets.
        QTest::addRow("%s: welcome", name)
            << mode << int(Welcome) << u"Welcome to Tarvo 0.1"_s << LogColours::Welcome << true
            << true << QByteArray(" Welcome to Tarvo 0.1\n");
        QTest::addRow("%s: plain starting with the welcome phrase", name)
            << mode << int(Plain) << u"Welcome to Tarvo.rar"_s << LogColours::Black << false
            << false << QByteArray("[STAMP] Welcome to Tarvo.rar\n");
    }

    // With colour on, the order is stamp, prefix, text colour, underline (4), bold (1), the text,
    // then one reset before the newline.
    QTest::newRow("on: error, colour, underline, bold")
        << C::On << int(Error) << u"bad.rar"_s << LogColours::FileError << true << true
        << stamp + errorPrefix + "\x1b[38;2;190;50;0m\x1b[4m\x1b[1mbad.rar\x1b[0m\n";
    // Black text gets no colour sequence, but the reset still closes the line.
    QTest::newRow("on: information, black text")
        << C::On << int(Information) << u"Extracting"_s << LogColours::Black << false << false
        << stamp + infoPrefix + "Extracting\x1b[0m\n";
    QTest::newRow("on: plain, coloured")
        << C::On << int(Plain) << u"done"_s << LogColours::Finished << false << false
        << stamp + "\x1b[38;2;0;150;50mdone\x1b[0m\n";
    QTest::newRow("on: black bold") << C::On << int(Plain) << u"Title"_s << LogColours::Black
                                    << false << true << stamp + "\x1b[1mTitle\x1b[0m\n";
    QTest::newRow("on: black underline") << C::On << int(Plain) << u"Title"_s << LogColours::Black
                                         << true << false << stamp + "\x1b[4mTitle\x1b[0m\n";
    // {0,0,1} still gets its own colour sequence, which tells it apart from Black.
    QTest::newRow("on: nearly black is a colour")
        << C::On << int(Plain) << u"x"_s << LogColour { 0, 0, 1 } << false << false
        << stamp + "\x1b[38;2;0;0;1mx\x1b[0m\n";
    QTest::newRow("on: welcome") << C::On << int(Welcome) << u"Welcome to Tarvo 0.1"_s
                                 << LogColours::Welcome << true << true
                                 << QByteArray("\x1b[38;2;150;150;150m \x1b[0m"
                                               "\x1b[38;2;0;0;200m\x1b[4m\x1b[1mWelcome to Tarvo "
                                               "0.1\x1b[0m\n");
    // The ESC in the text becomes '?', so entry text cannot issue terminal commands of its own.
    QTest::newRow("on: control characters cannot escape")
        << C::On << int(Error) << u"x\x1b[2Jy"_s << LogColours::Black << false << false
        << stamp + errorPrefix + "x?[2Jy\x1b[0m\n";
    QTest::newRow("on: non-ascii") << C::On << int(Plain) << u"Ärger.rar"_s << LogColours::Black
                                   << false << false << stamp + "\xc3\x84rger.rar\x1b[0m\n";
}

void TestTerminalLogSink::terminalOutput()
{
    QFETCH(TerminalLogSink::Colours, mode);
    QFETCH(int, op);
    QFETCH(QString, text);
    QFETCH(LogColour, colour);
    QFETCH(bool, underline);
    QFETCH(bool, bold);
    QFETCH(QByteArray, expected);

    LogFile log;
    // The stream is opened in binary mode so the bytes read back are exactly those the sink wrote.
    FilePtr out(std::fopen(QFile::encodeName(outPath()).constData(), "wb"));
    QVERIFY(out);
    TerminalLogSink sink(log, out.get(), mode);
    add(sink, Operation(op), text, colour, underline, bold);

    // Each entry reaches the output at once, not when the stream is closed.
    const QByteArray output = readAll(outPath());
    // Outside On, not a single ESC byte may appear anywhere in the output.
    if (mode != TerminalLogSink::Colours::On)
        QVERIFY(!output.contains('\x1b'));
    QCOMPARE(withStampMasked(output), expected);
}

// The slave end of a pseudo terminal is a real terminal, so Auto is expected to choose colour
// there.
void TestTerminalLogSink::autoColoursOnATerminal()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    // The test is skipped when no pseudo terminal can be set up; an opened master is closed first.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            ::close(master);
        QSKIP("no pseudo terminal available");
    }
    // O_NOCTTY keeps the slave from becoming the test process's controlling terminal.
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        ::close(master);
        QSKIP("no pseudo terminal available");
    }
    // fdopen hands the slave descriptor to the stream, so the descriptor is closed when out is
    // reset.
    FilePtr out(fdopen(slave, "w"));
    QVERIFY(out);

    LogFile log;
    TerminalLogSink sink(log, out.get(), TerminalLogSink::Colours::Auto);
    sink.AddError(u"bad.rar"_s);

    QByteArray received;
    pollfd fd { master, POLLIN, 0 };
    // Reads until the text arrives, a 5 second poll times out, or read reports an error or end of
    // input. The check below stops before the line end, which the terminal may translate.
    while (!received.contains("bad.rar") && ::poll(&fd, 1, 5000) > 0) {
        char buffer[512];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    // The writing end is closed before the master, and both close before the assertion can return.
    out.reset();
    ::close(master);
    QVERIFY2(received.contains("\x1b[38;2;255;0;0m*Error*: \x1b[0mbad.rar\x1b[0m"),
        received.toHex(' ').constData());
}

// On the terminal every C0 control character, DEL and each C1 character from U+0080 to U+009F
// becomes '?', tab and line breaks included. The log file keeps them all except line breaks, each
// of which becomes '|'.
void TestTerminalLogSink::controlCharactersSanitised_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("logged");

    QTest::newRow("title escape") << u"a\x1b]0;owned\x07z"_s << QByteArray("a?]0;owned?z")
                                  << QByteArray("a\x1b]0;owned\x07z||");
    QTest::newRow("tab") << u"a\tz"_s << QByteArray("a?z") << QByteArray("a\tz||");
    QTest::newRow("del") << u"a\x7fz"_s << QByteArray("a?z") << QByteArray("a\x7fz||");
    QTest::newRow("backspace and bell") << u"\b\a"_s << QByteArray("??") << QByteArray("\b\a||");
    QTest::newRow("unit separator") << u"\x1f"_s << QByteArray("?") << QByteArray("\x1f||");
    QTest::newRow("line breaks inside")
        << u"a\r\nb\nc"_s << QByteArray("a??b?c") << QByteArray("a||b|c||");
    QTest::newRow("caller's own line end")
        << u"abc\r\n"_s << QByteArray("abc??") << QByteArray("abc||||");
    QTest::newRow("c1 csi") << u"a\u009b2Jz"_s << QByteArray("a?2Jz")
                            << QByteArray("a\xc2\x9b"
                                          "2Jz||");
    // Both ends of the C1 range are replaced, while U+00A0, just past it, is kept.
    QTest::newRow("c1 bounds") << u"\u0080\u009f"_s << QByteArray("??")
                               << QByteArray("\xc2\x80\xc2\x9f||");
    QTest::newRow("printable neighbours kept")
        << u"~ \u00a0é"_s << QByteArray("~ \xc2\xa0\xc3\xa9") << QByteArray("~ \xc2\xa0\xc3\xa9||");
    // A null logged value skips the file comparison for this row.
    QTest::newRow("nul") << QString(u"a"_s + QChar(0) + u"z"_s) << QByteArray("a?z")
                         << QByteArray();
}

void TestTerminalLogSink::controlCharactersSanitised()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, logged);

    LogFile log;
    // ErrorsOnly is enough because only AddError is called.
    log.SetLevel(LogFile::ErrorsOnly);
    QVERIFY(log.Open(logPath()));
    FilePtr out(std::fopen(QFile::encodeName(outPath()).constData(), "wb"));
    QVERIFY(out);
    // Colour off, so the output shows only the sanitising.
    TerminalLogSink sink(log, out.get(), TerminalLogSink::Colours::Off);
    sink.AddError(text);

    QCOMPARE(withStampMasked(readAll(outPath())), "[STAMP] *Error*: " + shown + '\n');
    // The log file keeps the name as it was, apart from its line breaks.
    if (!logged.isNull())
        QCOMPARE(fileLines(logPath()), QList<QByteArray> { "Error\t" + logged + "\r\n" });
}

// Eight threads each add 2000 entries, alternating information and error. Every line must then be
// one whole entry, and each thread's entries must keep their order.
void TestTerminalLogSink::threadsKeepEntriesWhole()
{
    constexpr int Threads = 8;
    constexpr int Entries = 2000;

    LogFile log;
    FilePtr out(std::fopen(QFile::encodeName(outPath()).constData(), "wb"));
    QVERIFY(out);
    {
        TerminalLogSink sink(log, out.get(), TerminalLogSink::Colours::On);
        // Released together, so the threads really do overlap.
        std::latch start(Threads);
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&sink, &start, t] {
                start.arrive_and_wait();
                for (int n = 0; n < Entries; ++n) {
                    // Each text is unique by thread and number, and the 100 x characters give
                    // writes from different threads more room to overlap.
                    const QString text
                        = u"thread %1 entry %2 "_s.arg(t).arg(n) + QString(100, u'x');
                    // Odd numbers are information and even numbers are underlined, bold errors;
                    // the shape check below relies on this parity.
                    if (n % 2)
                        sink.AddInformation(text, LogColours::Started);
                    else
                        sink.AddError(text, LogColours::FileError, true, true);
                }
            });
        // Every thread is joined before the sink is destroyed at the end of the block.
        for (std::thread &thread : threads)
            thread.join();
    }
    // Closing the stream puts all buffered bytes in the file before it is read.
    out.reset();

    const QList<QByteArray> lines = outputLines(readAll(outPath()));
    // The exact count shows that no entry was lost or broken into extra lines.
    QCOMPARE(lines.size(), Threads * Entries);
    const QRegularExpression shape(
        u"^\\x1b\\[38;2;150;150;150m\\[\\d\\d:\\d\\d:\\d\\d\\] \\x1b\\[0m"
        "(\\x1b\\[38;2;0;0;190mInformation: \\x1b\\[0m\\x1b\\[38;2;0;0;190m"
        "|\\x1b\\[38;2;255;0;0m\\*Error\\*: \\x1b\\[0m\\x1b\\[38;2;190;50;0m\\x1b\\[4m\\x1b\\[1m)"
        "thread (\\d) entry (\\d+) x{100}\\x1b\\[0m\\n$"_s);
    // The next number expected from each thread; threads may interleave whole entries, but each
    // thread's own entries must appear in the order it wrote them.
    int next[Threads] = {};
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch match = shape.match(QString::fromUtf8(line));
        QVERIFY2(match.hasMatch(), line.toHex(' ').constData());
        const int t = match.captured(2).toInt();
        const int n = match.captured(3).toInt();
        // The thread capture is a single digit, so this bounds it to an existing thread before it
        // indexes next.
        QVERIFY(t < Threads);
        QCOMPARE(n, next[t]);
        // The prefix kind must match the parity that chose the call.
        QCOMPARE(match.captured(1).contains(u"Information"_s), n % 2 == 1);
        ++next[t];
    }
    // Confirms that every entry of every thread was seen.
    for (int t = 0; t < Threads; ++t)
        QCOMPARE(next[t], Entries);
}

QTEST_GUILESS_MAIN(TestTerminalLogSink)
#include "tst_terminallogsink.moc"
