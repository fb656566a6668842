/*
 * Tests SfvList::parse, which turns the bytes of a checksum list into name and checksum entries,
 * and SfvList::read, which loads a file and says why it cannot. The parse rows fix how lines split
 * (LF, CR LF or a lone CR), which lines are comments or blank, the split at the last space, and
 * the choice of UTF-8 or Latin-1 for each line. The read tests use a fixture from the test data
 * folder and three paths that cannot be read.
 */
#include "watch/SfvList.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using Entries = QList<SfvList::Entry>;

namespace QTest {
template<> char *toString(const SfvList::Entry &entry)
{
    return qstrdup(qUtf8Printable(u"<%1|%2>"_s.arg(entry.name, entry.checksum)));
}
} // namespace QTest

class TestSfvList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A line is a comment only when ";" is its first character, or follows the BOM at the very
    // start. Whitespace-only lines are skipped. Trailing tab, vertical tab and CR are cut, but a
    // space is not, so "a.rar 1234 " gives an empty checksum. The name is everything before the
    // last space; with no space, the whole line is the checksum.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<Entries>("entries");

        QTest::newRow("comments, CR LF")
            << QByteArray("; made by hand\r\n;\r\nmovie.rar ee4b9964\r\nmovie.r00 778584E0\r\n")
            << Entries { { u"movie.rar"_s, u"ee4b9964"_s }, { u"movie.r00"_s, u"778584E0"_s } };
        QTest::newRow("LF") << QByteArray("a.rar 1\nb.rar 2\n")
                            << Entries { { u"a.rar"_s, u"1"_s }, { u"b.rar"_s, u"2"_s } };
        QTest::newRow("last line without line end") << QByteArray(
            "a.rar 1\r\nb.rar 2") << Entries { { u"a.rar"_s, u"1"_s }, { u"b.rar"_s, u"2"_s } };
        QTest::newRow("empty") << QByteArray() << Entries {};
        QTest::newRow("only a line end") << QByteArray("\r\n") << Entries {};
        QTest::newRow("ends in an empty line")
            << QByteArray("a 1\r\n\r\n") << Entries { { u"a"_s, u"1"_s } };
        QTest::newRow("blank lines are no entries") << QByteArray(
            "a 1\n\n \t\nb 2\n\v\f\r\n  ") << Entries { { u"a"_s, u"1"_s }, { u"b"_s, u"2"_s } };
        QTest::newRow("a space and a checksum is an entry")
            << QByteArray(" 1\r\n") << Entries { { QString(), u"1"_s } };
        QTest::newRow("split at the last space")
            << QByteArray("My Movie 2001.part1.rar 9e2906ce\r\n")
            << Entries { { u"My Movie 2001.part1.rar"_s, u"9e2906ce"_s } };
        QTest::newRow("no space: all checksum")
            << QByteArray("ee4b9964\r\n") << Entries { { QString(), u"ee4b9964"_s } };
        QTest::newRow("trailing white space leaves the checksum")
            << QByteArray("a.rar 1234\t\v\r\n") << Entries { { u"a.rar"_s, u"1234"_s } };
        QTest::newRow("a trailing space is the last space")
            << QByteArray("a.rar 1234 \r\n") << Entries { { u"a.rar 1234"_s, QString() } };
        QTest::newRow("doubled space stays in the name")
            << QByteArray("a.rar  1234\r\n") << Entries { { u"a.rar "_s, u"1234"_s } };
        QTest::newRow("';' counts only first")
            << QByteArray(" ;a 1\r\n") << Entries { { u" ;a"_s, u"1"_s } };
        QTest::newRow("lone CR ends a line")
            << QByteArray("a 1\rb 2\r") << Entries { { u"a"_s, u"1"_s }, { u"b"_s, u"2"_s } };
        QTest::newRow("BOM before a comment")
            << QByteArray("\xef\xbb\xbf; comment\r\na 1\r\n") << Entries { { u"a"_s, u"1"_s } };
        QTest::newRow("UTF-8 name")
            << QByteArray("Caf\xc3\xa9.rar 1\r\n") << Entries { { u"Café.rar"_s, u"1"_s } };
        // Each line is decoded as UTF-8 when it is valid and as Latin-1 otherwise, so "\xe9" gives
        // é on one line while the next line's "\xc3\xa9" also gives é.
        QTest::newRow("Latin-1 name, decided per line")
            << QByteArray("Caf\xe9.rar 1\r\n\xc3\xa9.rar 2\r\n")
            << Entries { { u"Café.rar"_s, u"1"_s }, { u"é.rar"_s, u"2"_s } };
        // A single 0xff makes the whole line Latin-1, so the "\xc3\xa9" before it becomes two
        // characters.
        QTest::newRow("one bad byte makes the whole line Latin-1") << QByteArray(
            "Caf\xc3\xa9.rar 1\xff\r\n") << Entries { { u"Caf\u00c3\u00a9.rar"_s, u"1\u00ff"_s } };
        // Only a BOM at the start of the data is removed; in a later line it stays in the name,
        // and ";" is then no longer first.
        QTest::newRow("BOM in a later line is part of the name")
            << QByteArray("a 1\r\n\xef\xbb\xbf; b 2\r\n")
            << Entries { { u"a"_s, u"1"_s }, { u"\ufeff; b"_s, u"2"_s } };
        QTest::newRow("NUL is kept")
            << QByteArray("a\0b 1\n", 6) << Entries { { u"a"_s + QChar(u'\0') + u"b"_s, u"1"_s } };
    }
    void parse()
    {
        QFETCH(QByteArray, contents);
        QFETCH(Entries, entries);
        QCOMPARE(SfvList::parse(contents), entries);
    }

    void readsFixture()
    {
        // read returns an optional that is empty on failure, so it is checked before being
        // dereferenced.
        const auto entries = SfvList::read(QStringLiteral(TARVO_TEST_DATA "/sfv/set1/movie.sfv"));
        QVERIFY(entries);
        QCOMPARE(*entries,
            (Entries { { u"movie.part01.rar"_s, u"ee4b9964"_s },
                { u"movie.part02.rar"_s, u"778584E0"_s },
                { u"movie.part03.rar"_s, u"c20f86e4"_s } }));
    }

    void unreadableListIsAFailure_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << u"missing"_s << u"No such file"_s;
        QTest::newRow("FIFO without writer") << u"fifo"_s << u"Invalid argument"_s;
        QTest::newRow("larger than any list") << u"huge"_s << u"File too large"_s;
    }
    void unreadableListIsAFailure()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"movie.sfv"_s);
        if (kind == u"fifo"_s) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"huge"_s) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // resize makes the file one byte over SfvList::MaxSize without writing any data, which
            // is enough for read to refuse it by size.
            QVERIFY(file.resize(SfvList::MaxSize + 1));
        }
        QString error;
        QVERIFY(!SfvList::read(path, &error));
        // The reason is matched as a substring, so the error may also carry other text, such as
        // the path.
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSfvList)
#include "tst_sfvlist.moc"
