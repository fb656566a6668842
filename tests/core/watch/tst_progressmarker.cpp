#include "TestFiles.h"
#include "watch/ProgressMarker.h"
#include "watch/VerifiedMarker.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using Entries = QList<SfvList::Entry>;
using Lines = QList<ProgressMarker::Line>;

namespace QTest {
template<> char *toString(const ProgressMarker::Line &line)
{
    return qstrdup(qUtf8Printable(u"<%1|%2>"_s.arg(line.name).arg(line.matched)));
}
} // namespace QTest

class TestProgressMarker : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        QFile::remove(ProgressMarker::pathIn(m_dir.path()));
        QFile::remove(VerifiedMarker::pathIn(m_dir.path()));
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("as written") << QByteArray("a.rar 1\r\nb c.rar 0\r\n")
                                    << Lines { { u"a.rar"_s, true }, { u"b c.rar"_s, false } };
        QTest::newRow("any text but 0 matched")
            << QByteArray("a 2\nb x\nc -0\nd 00\n")
            << Lines { { u"a"_s, true }, { u"b"_s, true }, { u"c"_s, true }, { u"d"_s, true } };
        QTest::newRow("trailing white space cut")
            << QByteArray("a 0\t\r\n") << Lines { { u"a"_s, false } };
        QTest::newRow("a trailing space leaves no status")
            << QByteArray("a 0 \r\n") << Lines { { u"a 0"_s, true } };
        QTest::newRow("no space: the line is the status")
            << QByteArray("0\nabc\n") << Lines { { QString(), false }, { QString(), true } };
        QTest::newRow("empty line") << QByteArray("\r\n") << Lines { { QString(), true } };
    }
    void parse()
    {
        QFETCH(QByteArray, contents);
        QFETCH(Lines, lines);
        QCOMPARE(ProgressMarker::parse(contents), lines);
    }

    void writesOneCrLfLinePerEntry()
    {
        const Entries entries { { u"movie.part01.rar"_s, u"ee4b9964"_s },
            { u"My Movie.rar"_s, u"1"_s }, { QString(), u"x"_s }, { u"Café.rar"_s, u"2"_s } };
        QVERIFY(ProgressMarker::write(m_dir.path(), entries, { 1, 0, 0, 1 }));
        QCOMPARE(TestFiles::read(m_dir.filePath(u"#####Velmo#####"_s)),
            QByteArray("movie.part01.rar 1\r\nMy Movie.rar 0\r\n 0\r\nCaf\xc3\xa9.rar 1\r\n"));

        const auto read = ProgressMarker::read(m_dir.path());
        QVERIFY(read);
        QCOMPARE(ProgressMarker::statusesFor(entries, *read), (QList<int> { 1, 0, 0, 1 }));
    }

    void missingMarkerCannotBeRead() { QVERIFY(!ProgressMarker::read(m_dir.path())); }

    void writeFailsWithoutFolder()
    {
        QString error;
        QVERIFY(!ProgressMarker::write(
            m_dir.filePath(u"gone"_s), { { u"a"_s, u"1"_s } }, { 0 }, &error));
        QVERIFY(!error.isEmpty());
    }

    // A download may hold a link or a FIFO under a marker's name: reading
    // must not block or read elsewhere, writing must not write elsewhere.
    void plantedEntriesAreNeverFollowed_data()
    {
        QTest::addColumn<bool>("verified");
        QTest::addColumn<bool>("fifo");
        QTest::newRow("progress marker, link") << false << false;
        QTest::newRow("progress marker, FIFO") << false << true;
        QTest::newRow("verified marker, link") << true << false;
    }
    void plantedEntriesAreNeverFollowed()
    {
        QFETCH(bool, verified);
        QFETCH(bool, fifo);
        const QString folder = m_dir.path();
        const QString marker
            = verified ? VerifiedMarker::pathIn(folder) : ProgressMarker::pathIn(folder);
        const QString outside = m_dir.filePath(u"outside.txt"_s);
        QVERIFY(TestFiles::write(outside, "a.rar 1\r\n"));
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(marker).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(outside, marker));

        const Entries entries { { u"a.rar"_s, u"1"_s } };
        if (verified) {
            QVERIFY(VerifiedMarker::createIn(folder));
        } else {
            QVERIFY(!ProgressMarker::read(folder));
            QVERIFY(ProgressMarker::write(folder, entries, { 0 }));
            QCOMPARE(ProgressMarker::statusesFor(entries, *ProgressMarker::read(folder)),
                QList<int> { 0 });
        }
        QCOMPARE(TestFiles::read(outside), QByteArray("a.rar 1\r\n"));
        QVERIFY(!QFileInfo(marker).isSymLink());
        QVERIFY(QFileInfo(marker).isFile());
    }

    // Lists sharing a folder share the marker: one written for another list
    // must give all 0 for this one, and never be read past either list.
    void statusesFor_data()
    {
        QTest::addColumn<Lines>("marker");
        QTest::addColumn<QList<int>>("statuses");
        QTest::newRow("same list") << Lines { { u"a"_s, true }, { u"b"_s, false },
            { u"c"_s, true } } << QList<int> { 1, 0, 1 };
        QTest::newRow("shorter") << Lines { { u"a"_s, true }, { u"b"_s, true } }
                                 << QList<int> { 0, 0, 0 };
        QTest::newRow("longer") << Lines { { u"a"_s, true }, { u"b"_s, true }, { u"c"_s, true },
            { u"d"_s, true } } << QList<int> { 0, 0, 0 };
        QTest::newRow("other name at the end") << Lines { { u"a"_s, true }, { u"b"_s, true },
            { u"x"_s, true } } << QList<int> { 0, 0, 0 };
        QTest::newRow("names differ in case") << Lines { { u"A"_s, true }, { u"b"_s, true },
            { u"c"_s, true } } << QList<int> { 0, 0, 0 };
        QTest::newRow("empty marker") << Lines {} << QList<int> { 0, 0, 0 };
    }
    void statusesFor()
    {
        QFETCH(Lines, marker);
        QFETCH(QList<int>, statuses);
        const Entries entries { { u"a"_s, u"1"_s }, { u"b"_s, u"2"_s }, { u"c"_s, u"3"_s } };
        QCOMPARE(ProgressMarker::statusesFor(entries, marker), statuses);
    }
};

QTEST_GUILESS_MAIN(TestProgressMarker)
#include "tst_progressmarker.moc"
