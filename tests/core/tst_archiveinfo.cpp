/*
 * Qt tests for ArchiveInfo that are driven by data tables. They check that Summary formats a file
 * count and byte total into binary units, and that ReadArchiveInfo gives that summary for RAR
 * archives, "Lot of files" past 100 entries, or an error text for a zip or a missing file. A
 * separate test counts header reads to show that reading stops early.
 */
#include "scan/ArchiveInfo.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestArchiveInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summary_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("nothing") << 0 << quint64(0) << u"Files: 0 - Total size: 0.00 bytes"_s;
        // The unit changes only once the size is strictly above the threshold: 1024 stays "1024.00
        // bytes", while 1025 / 1024 ≈ 1.0009 gives "1.00 KB".
        QTest::newRow("1024 is still bytes")
            << 1 << quint64(1024) << u"Files: 1 - Total size: 1024.00 bytes"_s;
        QTest::newRow("1025") << 2 << quint64(1025) << u"Files: 2 - Total size: 1.00 KB"_s;
        QTest::newRow("1 MiB is still KB")
            << 3 << quint64(1048576) << u"Files: 3 - Total size: 1024.00 KB"_s;
        QTest::newRow("1 MiB + 1") << 3 << quint64(1048577) << u"Files: 3 - Total size: 1.00 MB"_s;
        // 734003200 = 700 × 1048576, so the size divides exactly to 700.00 MB.
        QTest::newRow("700 MiB") << 3 << quint64(734003200)
                                 << u"Files: 3 - Total size: 700.00 MB"_s;
        QTest::newRow("past 1 GiB")
            << 4 << quint64(1073741825) << u"Files: 4 - Total size: 1.00 GB"_s;
        // 5 << 30 = 5368709120, which does not fit in 32 bits, so this row fails if the size is
        // narrowed anywhere.
        QTest::newRow("past 4 GiB, 64 bits")
            << 1 << (quint64(5) << 30) << u"Files: 1 - Total size: 5.00 GB"_s;
    }

    void summary()
    {
        QFETCH(int, entries);
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(ArchiveInfo::Summary(entries, bytes), text);
    }

    void readArchiveInfo_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("text");

        QTest::newRow("100 entries")
            << u"rar5/entries100.rar"_s << u"Files: 100 - Total size: 500.00 bytes"_s;
        // One entry over the 100 limit replaces the whole summary with a fixed message.
        QTest::newRow("101 entries") << u"rar5/entries101.rar"_s << u"Lot of files"_s;
        QTest::newRow("three files of 700 MiB")
            << u"rar5/zeros-700mib.rar"_s << u"Files: 3 - Total size: 700.00 MB"_s;
        QTest::newRow("empty files")
            << u"rar5/empty-files.rar"_s << u"Files: 3 - Total size: 0.00 bytes"_s;
        // Only the first part is passed in, yet the expected total covers both files across the
        // volumes.
        QTest::newRow("volumes") << u"rar5/span3.part1.rar"_s
                                 << u"Files: 2 - Total size: 300.03 KB"_s;
        QTest::newRow("old style volumes")
            << u"rar3/rar3-old.rar"_s << u"Files: 2 - Total size: 202.20 KB"_s;
        QTest::newRow("zip") << u"zip/plain.zip"_s << u"Error reading archive"_s;
        QTest::newRow("missing") << u"rar5/missing.rar"_s << u"Error reading archive"_s;
    }

    void readArchiveInfo()
    {
        QFETCH(QString, archive);
        QFETCH(QString, text);
        // The macro and "/" are joined as adjacent string literals to make the data directory
        // prefix.
        QCOMPARE(ArchiveInfo::ReadArchiveInfo(QStringLiteral(TARVO_TEST_DATA "/") + archive), text);
    }

    // Past 100 entries nothing more is read: the 101st header is the last
    // one asked for, not the end of the archive after it.
    void stopsAfter101Headers()
    {
        int reads = 0;
        ArchiveInfo::ReadArchiveInfo(
            QStringLiteral(TARVO_TEST_DATA "/rar5/entries101.rar"), &reads);
        QCOMPARE(reads, 101);
        // reads is not reset here, so the expected 101 requires ReadArchiveInfo to overwrite the
        // counter rather than add to it.
        ArchiveInfo::ReadArchiveInfo(
            QStringLiteral(TARVO_TEST_DATA "/rar5/entries100.rar"), &reads);
        QCOMPARE(reads, 101); // 100 entries and the end
    }
};

QTEST_GUILESS_MAIN(TestArchiveInfo)
#include "tst_archiveinfo.moc"
