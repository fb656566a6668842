/*
 * Tests Autostart against a throwaway XDG config folder. enable writes a desktop entry at
 * entryFile, whose lines and Exec quoting are checked, and disable removes it again. initTestCase
 * points XDG_CONFIG_HOME at the temporary folder once, before any Autostart call, and init wipes
 * the config folder before each test, so each test starts without an entry. Failures come back as
 * a reason text naming the path, and empty text means success.
 */
#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An absent or unreadable entry gives an empty list, so a later lines.value(0) is empty and the
// header check fails instead of crashing.
QStringList entryLines()
{
    QFile file(Autostart::entryFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The verdict of desktop-file-validate, or empty when it is not installed.
QString validatorComplaints(const QString &path, bool *ran)
{
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    *ran = !validator.isEmpty();
    if (!*ran)
        return {};
    QProcess process;
    process.start(validator, { path });
    process.waitForFinished();
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // Only standard output is kept; the marker makes the result non-empty on failure even when the
    // tool printed nothing.
    return process.exitCode() == 0 ? QString() : output + u"(exit code nonzero)"_s;
}

} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT

private:
    // A temporary folder that lives as long as the test object; it is deleted with it.
    QTemporaryDir m_home;

    QString configDir() const { return m_home.filePath(u"config"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir()));
    }

    // removeRecursively also returns true when the folder does not exist yet, as before the first
    // test.
    void init() { QVERIFY(QDir(configDir()).removeRecursively()); }

    void writesAnEntryThatStartsTheProgram()
    {
        // The blank in "My Tools" forces the quoted Exec form that the expected line below checks.
        const QString program = m_home.filePath(u"My Tools/velmo"_s);
        QCOMPARE(Autostart::enable(program), QString());
        QCOMPARE(Autostart::entryFile(), configDir() + u"/autostart/velmo.desktop"_s);
        const QStringList lines = entryLines();
        QCOMPARE(lines.value(0), u"[Desktop Entry]"_s);
        for (const QString &line :
            { u"Type=Application"_s, u"Name=Velmo"_s, u"Exec=\"%1\""_s.arg(program),
                u"Terminal=false"_s, u"X-GNOME-Autostart-enabled=true"_s })
            QVERIFY2(lines.contains(line), qPrintable(line));
        QVERIFY(std::any_of(lines.cbegin(), lines.cend(),
            [](const QString &line) { return line.startsWith(u"Comment="_s); }));
    }

    void entryIsValidForAnyPath_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << u"/opt/tarvo/bin/velmo"_s;
        QTest::newRow("blanks, quotes, dollar, backslash, percent")
            << u"/home/me/it's \"my\" $HOME\\`x` 100%/velmo"_s;
    }

    void entryIsValidForAnyPath()
    {
        QFETCH(QString, program);
        QCOMPARE(Autostart::enable(program), QString());
        bool ran = false;
        const QString complaints = validatorComplaints(Autostart::entryFile(), &ran);
        if (!ran)
            QSKIP("desktop-file-validate is not installed");
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
    }

    // Rows trace the Exec rules. A plain path stays bare, and blanks and special characters quote
    // it. Inside quotes, `"`, `$`, backtick and backslash get a backslash, which the key-file
    // escaping then doubles. A path with only '%' doubles it, unquoted. A newline becomes the "\n"
    // escape. Example: a\b becomes a\\b inside quotes and a\\\\b in the file.
    void quotesTheExecValue_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain path stays bare") << u"/opt/tarvo/velmo"_s << u"/opt/tarvo/velmo"_s;
        QTest::newRow("blank") << u"/home/a b/velmo"_s << u"\"/home/a b/velmo\""_s;
        // Inside quotes a backslash escapes the quote, and the key file's
        // own escaping doubles that backslash.
        QTest::newRow("double quote")
            << u"/x/say \"hi\"/velmo"_s << u"\"/x/say \\\\\"hi\\\\\"/velmo\""_s;
        QTest::newRow("single quote") << u"/x/it's/velmo"_s << u"\"/x/it's/velmo\""_s;
        QTest::newRow("dollar") << u"/x/$HOME/velmo"_s << u"\"/x/\\\\$HOME/velmo\""_s;
        QTest::newRow("backtick") << u"/x/`id`/velmo"_s << u"\"/x/\\\\`id\\\\`/velmo\""_s;
        QTest::newRow("backslash") << u"/x/a\\b/velmo"_s << u"\"/x/a\\\\\\\\b/velmo\""_s;
        QTest::newRow("semicolon") << u"/x/a;b/velmo"_s << u"\"/x/a;b/velmo\""_s;
        QTest::newRow("percent is never a field code")
            << u"/x/100%f/velmo"_s << u"/x/100%%f/velmo"_s;
        QTest::newRow("newline") << u"/x/a\nb/velmo"_s << u"\"/x/a\\nb/velmo\""_s;
    }

    void quotesTheExecValue()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(Autostart::execValue(program), exec);
    }

    void removesTheEntry()
    {
        QCOMPARE(Autostart::enable(u"/opt/tarvo/velmo"_s), QString());
        QVERIFY(QFile::exists(Autostart::entryFile()));
        QCOMPARE(Autostart::disable(), QString());
        QVERIFY(!QFile::exists(Autostart::entryFile()));
        // Nothing to remove is no failure.
        QCOMPARE(Autostart::disable(), QString());
    }

    void reportsWhatCannotBeWritten()
    {
        // A file where the autostart folder belongs: no entry can be made,
        // whoever runs the test.
        QVERIFY(QDir().mkpath(configDir()));
        QFile blocker(configDir() + u"/autostart"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString reason = Autostart::enable(u"/opt/tarvo/velmo"_s);
        QVERIFY2(reason.contains(configDir() + u"/autostart"_s), qPrintable(reason));
        // enable must leave the blocking file as it was.
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
    }

    void reportsWhatCannotBeRemoved()
    {
        // A folder with something in it where the entry belongs.
        QVERIFY(QDir().mkpath(Autostart::entryFile() + u"/inside"_s));
        const QString reason = Autostart::disable();
        QVERIFY2(reason.contains(Autostart::entryFile()), qPrintable(reason));
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
