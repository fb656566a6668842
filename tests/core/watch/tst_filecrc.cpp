/*
 * Tests FileCrc::compute, which reads a file in blocks of FileCrc::BlockSize and returns a Result
 * holding the CRC, an errno-style error code and an aborted flag. It also tests FileCrc::matches,
 * which compares a CRC with the hex text given for it in a list. compute takes a Checkpoint built
 * over the test's abort flag and pause gate, so setting the flag stops it. init clears the flag,
 * so only the abort test runs with it set.
 */
#include "TestFiles.h"
#include "watch/Checkpoint.h"
#include "watch/FileCrc.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestFileCrc : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::atomic<bool> m_abort { false };
    PauseGate m_pause;
    // Declared after m_abort and m_pause, so both already exist when this member is built from
    // them.
    Checkpoint m_checkpoint { m_abort, m_pause };

private Q_SLOTS:
    void init() { m_abort = false; }

    void knownCrc_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<quint32>("crc");
        // The well-known CRC-32 check value for "123456789". An empty file gives 0.
        QTest::newRow("123456789") << QByteArray("123456789") << quint32(0xCBF43926);
        QTest::newRow("empty") << QByteArray() << quint32(0);
        // Blocks are chained: the last one short, another exactly a block.
        QByteArray big;
        // Numbers of different lengths are appended until the data passes two blocks plus 12345
        // bytes, which makes the last block short. referenceCrc computes the expected value
        // independently.
        for (qsizetype i = 0; big.size() < 2 * FileCrc::BlockSize + 12345; ++i)
            big += QByteArray::number(i * 7919) + ' ';
        QTest::newRow("two blocks and a bit") << big << TestFiles::referenceCrc(big);
        // Cutting the data to exactly BlockSize checks the case with no partial block at the end.
        const QByteArray exact = big.first(FileCrc::BlockSize);
        QTest::newRow("exactly one block") << exact << TestFiles::referenceCrc(exact);
    }
    void knownCrc()
    {
        QFETCH(QByteArray, contents);
        QFETCH(quint32, crc);
        const QString path = m_dir.filePath(u"data.bin"_s);
        QVERIFY(TestFiles::write(path, contents));
        const FileCrc::Result result = FileCrc::compute(path, m_checkpoint);
        QCOMPARE(result.error, 0);
        QVERIFY(!result.aborted);
        QCOMPARE(result.crc, crc);
    }

    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        // A FIFO with no writer must give EINVAL instead of blocking while it waits to be opened
        // or read; a folder and a missing path give their usual codes.
        QTest::newRow("FIFO without writer") << u"fifo"_s << EINVAL;
        QTest::newRow("folder") << u"folder"_s << EISDIR;
        QTest::newRow("missing") << u"missing"_s << ENOENT;
    }
    void refusesWhatIsNotARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        const QString path = m_dir.filePath(kind);
        if (kind == u"fifo"_s)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"folder"_s)
            QVERIFY(QDir().mkpath(path));
        const FileCrc::Result result = FileCrc::compute(path, m_checkpoint);
        QCOMPARE(result.error, error);
        QVERIFY(!result.aborted);
    }

    void abortStopsBetweenBlocks()
    {
        const QString path = m_dir.filePath(u"big.bin"_s);
        QVERIFY(TestFiles::write(path, QByteArray(3 * FileCrc::BlockSize, 'x')));
        // The flag is set before the call on a three-block file, and the result must be aborted
        // with error 0, not an error.
        m_abort = true;
        const FileCrc::Result result = FileCrc::compute(path, m_checkpoint);
        QVERIFY(result.aborted);
        QCOMPARE(result.error, 0);
    }

    void matches_data()
    {
        QTest::addColumn<quint32>("crc");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<bool>("match");
        QTest::newRow("lower case") << quint32(0xcbf43926) << u"cbf43926"_s << true;
        QTest::newRow("upper case") << quint32(0xcbf43926) << u"CBF43926"_s << true;
        QTest::newRow("mixed case") << quint32(0xcbf43926) << u"CbF43926"_s << true;
        QTest::newRow("other") << quint32(0xcbf43926) << u"cbf43927"_s << false;
        // Listed text must be exactly eight hex digits in any case: "abcd" fails for 0x0000abcd,
        // and so does a ninth leading zero.
        QTest::newRow("leading zeros") << quint32(0x0000abcd) << u"0000ABCD"_s << true;
        QTest::newRow("zeros left out") << quint32(0x0000abcd) << u"abcd"_s << false;
        QTest::newRow("extra zero") << quint32(0xcbf43926) << u"0cbf43926"_s << false;
        QTest::newRow("zero") << quint32(0) << u"00000000"_s << true;
        // Empty text never matches, even a CRC of 0.
        QTest::newRow("empty") << quint32(0) << QString() << false;
    }
    void matches()
    {
        QFETCH(quint32, crc);
        QFETCH(QString, listed);
        QFETCH(bool, match);
        QCOMPARE(FileCrc::matches(crc, listed), match);
    }
};

QTEST_GUILESS_MAIN(TestFileCrc)
#include "tst_filecrc.moc"
