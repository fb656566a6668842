/*
 * Tests the INI-style settings store at the file level. It covers defaults on an empty store,
 * exact round trips of text and 32-bit integers, the group that values land in, tolerant reading
 * of hand-edited lines, section deletion, and whether writes are seen across processes. The
 * cross-process checks go through probe(), which runs a separate settingsprobe executable on the
 * same file and returns what it prints. init() deletes the file before each test, so every test
 * starts with no store file, while the temporary directory lasts the whole run.
 */
#include "common/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    // Passes the store file as the first argument, then the command. A 30 s timeout or a non-zero
    // exit returns a marker that matches no expected value, so the calling test fails instead of
    // hanging. Output is decoded as UTF-8 and compared whole.
    QString probe(const QStringList &arguments)
    {
        QProcess process;
        process.start(
            QStringLiteral(TARVO_BIN_DIR "/settingsprobe"), QStringList { m_file } + arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return u"<probe failed>"_s;
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir m_dir;
    QString m_file;

private Q_SLOTS:
    // Runs before each test. Removing the file resets any values the previous test wrote.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(u"Tarvo/Tarvo.conf"_s);
        QFile::remove(m_file);
    }

    void emptyStoreGivesEachReaderItsDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("defaultValue");
        QTest::newRow("LogLevel") << u"LogLevel"_s << 1;
        QTest::newRow("ReScan") << u"ReScan"_s << 300;
        QTest::newRow("ScreenX") << u"ScreenX"_s << -1;
        // The same key with two defaults. The store returns whatever default the caller passes, so
        // each program keeps its own default on an empty store.
        QTest::newRow("RenameSFV as Velmo reads it") << u"RenameSFV"_s << 0;
        QTest::newRow("RenameSFV as the page shows it") << u"RenameSFV"_s << 1;
    }
    void emptyStoreGivesEachReaderItsDefault()
    {
        QFETCH(QString, key);
        QFETCH(int, defaultValue);
        const SettingsStore store(m_file);
        QCOMPARE(store.GetProfileInt(SettingsStore::Section, key, defaultValue), defaultValue);
        // No value exists at all, so the text read falls back too.
        QCOMPARE(store.GetProfileString(SettingsStore::Section, key, u"fallback"_s), u"fallback"_s);
        QVERIFY2(!QFile::exists(m_file), "reading must not create the store");
    }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("comma list") << u"AVI,MPG,MPEG,NFO"_s;
        // The rows with a blank at the end or at the start check that stored text comes back
        // untrimmed.
        QTest::newRow("blank at the end") << u"[|DATE|] "_s;
        QTest::newRow("blank at the start") << u" [ @ |TIME|]"_s;
        QTest::newRow("quotes and backslashes") << u"say \"hi\" \\ there;x=y"_s;
        QTest::newRow("not ASCII") << u"Überraschung – 日本"_s;
        // Empty text must read back empty, not as the default "x".
        QTest::newRow("empty") << QString();
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, text);
        const SettingsStore store(m_file);
        store.WriteProfileString(SettingsStore::Section, u"PostExecution"_s, text);
        QCOMPARE(store.GetProfileString(SettingsStore::Section, u"PostExecution"_s, u"x"_s), text);
        // The probe reads with the same default, so a separate process must decode exactly what
        // this one wrote.
        QCOMPARE(probe({ u"read-string"_s, u"PostExecution"_s, u"x"_s }), text);
    }

    void integersRoundTrip()
    {
        const SettingsStore store(m_file);
        // Both ends of the 32-bit range plus 0 and -1. The minimum is written as -2147483647 - 1
        // because the literal 2147483648 does not fit an int.
        for (int value : { 0, 1, -1, 2147483647, -2147483647 - 1 }) {
            store.WriteProfileInt(SettingsStore::Section, u"ScreenX"_s, value);
            // The default of 5 is none of the written values, so a failed read shows up.
            QCOMPARE(store.GetProfileInt(SettingsStore::Section, u"ScreenX"_s, 5), value);
        }
    }

    void valuesLiveInTheSettingsGroup()
    {
        const SettingsStore store(m_file);
        store.WriteProfileInt(SettingsStore::Section, u"LogLevel"_s, 2);
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Checks the raw bytes: a [Settings] group header line and the value in plain decimal. On
        // failure the file's content is printed.
        QVERIFY2(content.contains("[Settings]\n") && content.contains("LogLevel=2"),
            content.constData());
    }

    void handEditedValuesAreReadSafely_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("expectedInt");
        QTest::addColumn<QString>("expectedText");
        // Each row writes one raw line under [Settings]. The integer default is 7, so an expected
        // 7 means the line is refused as a number while the text read still returns it.
        QTest::newRow("unquoted comma list")
            << QByteArray("Key=CD1,CD2,DISC1") << 7 << u"CD1,CD2,DISC1"_s;
        QTest::newRow("not a number") << QByteArray("Key=yes") << 7 << u"yes"_s;
        // Blanks around the value are trimmed for both reads, giving 42 and "42".
        QTest::newRow("number with blanks") << QByteArray("Key= 42 ") << 42 << u"42"_s;
        // A number beyond 32 bits gives the default 7 instead of a wrapped value, while the text
        // comes back unchanged.
        QTest::newRow("too big for 32 bits")
            << QByteArray("Key=99999999999") << 7 << u"99999999999"_s;
    }
    void handEditedValuesAreReadSafely()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, expectedInt);
        QFETCH(QString, expectedText);
        // The folder is made here because the file is written by hand, not through the store.
        QVERIFY(QDir().mkpath(QFileInfo(m_file).path()));
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Settings]\n" + line + "\n");
        file.close();
        const SettingsStore store(m_file);
        QCOMPARE(store.GetProfileInt(SettingsStore::Section, u"Key"_s, 7), expectedInt);
        QCOMPARE(store.GetProfileString(SettingsStore::Section, u"Key"_s, u"d"_s), expectedText);
    }

    // Tarvo and Velmo are separate processes sharing the store: each read
    // must see the other's latest write, never a cached value.
    void anotherProcessSeesEachWrite()
    {
        const SettingsStore store(m_file);
        // init() removed the file, so the default 300 comes back.
        QCOMPARE(store.GetProfileInt(SettingsStore::Section, u"ReScan"_s, 300), 300);

        for (int value : { 10, 20, 30 }) {
            // write-int prints nothing on success. Each value differs from the one before, so a
            // cached read would fail the next comparison.
            QCOMPARE(probe({ u"write-int"_s, u"ReScan"_s, QString::number(value) }), QString());
            QCOMPARE(store.GetProfileInt(SettingsStore::Section, u"ReScan"_s, 300), value);
        }

        store.WriteProfileString(SettingsStore::Section, u"PostExecution"_s, u"notify %1"_s);
        QCOMPARE(probe({ u"read-string"_s, u"PostExecution"_s, QString() }), u"notify %1"_s);
        store.WriteProfileInt(SettingsStore::Section, u"ReScan"_s, 40);
        // The probe prints the integer this process wrote as plain decimal.
        QCOMPARE(probe({ u"read-int"_s, u"ReScan"_s, u"300"_s }), u"40"_s);
        // Writing one value keeps the values the other process wrote.
        QCOMPARE(store.GetProfileString(SettingsStore::Section, u"PostExecution"_s, QString()),
            u"notify %1"_s);
    }

    void deleteSectionRemovesEveryValueButOtherSections()
    {
        const SettingsStore store(m_file);
        store.WriteProfileInt(SettingsStore::Section, u"LogLevel"_s, 2);
        store.WriteProfileString(SettingsStore::Section, u"LeaveExtensions"_s, u"AVI"_s);
        store.WriteProfileString(u"Layout"_s, u"State"_s, u"abc"_s);

        store.DeleteSection(SettingsStore::Section);

        QCOMPARE(store.GetProfileInt(SettingsStore::Section, u"LogLevel"_s, 1), 1);
        QCOMPARE(
            store.GetProfileString(SettingsStore::Section, u"LeaveExtensions"_s, u"d"_s), u"d"_s);
        // A value in another group of the same file survives the deletion.
        QCOMPARE(store.GetProfileString(u"Layout"_s, u"State"_s, QString()), u"abc"_s);
        // A separate process also finds LogLevel gone and prints the default it was given.
        QCOMPARE(probe({ u"read-int"_s, u"LogLevel"_s, u"1"_s }), u"1"_s);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
