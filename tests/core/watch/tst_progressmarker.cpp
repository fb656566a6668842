/*
 * Tests ProgressMarker, a file in a download folder that records, for each checksum list, whether
 * each listed name matched. It also tests VerifiedMarker, a file in the same folder that names the
 * lists already finished. Both files sit at a fixed name given by pathIn, and init deletes both
 * before each test because all tests share m_dir. ProgressMarker converts between text and
 * sections with parse and encode, stores and looks up one list's statuses with set and
 * statusesFor, and uses save, read and removeList on disk. Several tests put a link, FIFO or
 * folder under a marker's name to check that it is neither followed nor read through.
 */
#include "TestFiles.h"
#include "watch/ProgressMarker.h"
#include "watch/VerifiedMarker.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using Entries = QList<SfvList::Entry>;
using Lines = QList<ProgressMarker::Line>;
using Sections = QList<ProgressMarker::Section>;
using Statuses = std::optional<QList<int>>;

namespace QTest {
// Prints a Section as its list name followed by name|matched pairs, so failed comparisons show
// which line differed.
template<> char *toString(const ProgressMarker::Section &section)
{
    QString text = u"["_s + section.list + u':';
    for (const ProgressMarker::Line &line : section.lines)
        text += u" <%1|%2>"_s.arg(line.name).arg(line.matched);
    return qstrdup(qUtf8Printable(text + u']'));
}
} // namespace QTest

class TestProgressMarker : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A three-entry list used as the current list in lookups; the marker compares names only, so
    // the checksums are arbitrary.
    const Entries m_abc { { u"a"_s, u"1"_s }, { u"b"_s, u"2"_s }, { u"c"_s, u"3"_s } };

    // Puts what a download might hold under a marker's name at path.
    bool plant(const QString &kind, const QString &path, const QString &linkTarget) const
    {
        if (kind == u"folder"_s)
            return QDir().mkpath(path);
        if (kind == u"link"_s)
            return QFile::link(linkTarget, path);
        if (kind == u"dangling link"_s)
            return QFile::link(m_dir.filePath(u"gone"_s), path);
        // Any kind not named above, here "FIFO", becomes a FIFO with owner read and write.
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }

private Q_SLOTS:
    void init()
    {
        // Both markers are removed so that read() starts from a missing file; a test that plants a
        // folder under a marker's name removes it itself, since QFile::remove does not delete
        // folders.
        QFile::remove(ProgressMarker::pathIn(m_dir.path()));
        QFile::remove(VerifiedMarker::pathIn(m_dir.path()));
    }

    // Each ";" line starts a section for that list. A name seen again adds to its first section.
    // An empty name means no name, and unnamed lines form a section only when they have lines; in
    // the empty-name row that section comes first. Only a status of exactly "0" is unmatched. A
    // trailing tab is cut but a trailing space is not: "a 0 " splits at that space into the name
    // "a 0" and an empty status, which counts as matched.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<Sections>("sections");
        QTest::newRow("lists named")
            << QByteArray(";movie.sfv\r\na.rar 1\r\nb c.rar 0\r\n;extra.sfv\r\nd.rar 1\r\n")
            << Sections { { u"movie.sfv"_s, { { u"a.rar"_s, true }, { u"b c.rar"_s, false } } },
                   { u"extra.sfv"_s, { { u"d.rar"_s, true } } } };
        QTest::newRow("written by an earlier version: no list named")
            << QByteArray("a.rar 1\r\nb c.rar 0\r\n")
            << Sections { { QString(), { { u"a.rar"_s, true }, { u"b c.rar"_s, false } } } };
        QTest::newRow("a list named twice keeps one record")
            << QByteArray(";x.sfv\na 1\n;y.sfv\nb 1\n;x.sfv\nc 0\n")
            << Sections { { u"x.sfv"_s, { { u"a"_s, true }, { u"c"_s, false } } },
                   { u"y.sfv"_s, { { u"b"_s, true } } } };
        QTest::newRow("an empty list name is no name")
            << QByteArray(";x.sfv\na 1\n;\nb 1\n")
            << Sections { { QString(), { { u"b"_s, true } } },
                   { u"x.sfv"_s, { { u"a"_s, true } } } };
        QTest::newRow("no list name and no lines")
            << QByteArray(";x.sfv\n;\n") << Sections { { u"x.sfv"_s, {} } };
        QTest::newRow("a list name keeps its BOM, and Latin-1 is read")
            << QByteArray(";\xef\xbb\xbf"
                          "a.sfv\n;Caf\xe9.sfv\n")
            << Sections { { u"\ufeffa.sfv"_s, {} }, { u"Café.sfv"_s, {} } };
        QTest::newRow("a list name keeps its spaces")
            << QByteArray("; My Movie.sfv \r\n") << Sections { { u" My Movie.sfv "_s, {} } };
        QTest::newRow("any text but 0 matched")
            << QByteArray("a 2\nb x\nc -0\nd 00\n")
            << Sections { { QString(),
                   { { u"a"_s, true }, { u"b"_s, true }, { u"c"_s, true }, { u"d"_s, true } } } };
        QTest::newRow("trailing white space cut")
            << QByteArray("a 0\t\r\n") << Sections { { QString(), { { u"a"_s, false } } } };
        QTest::newRow("a trailing space leaves no status")
            << QByteArray("a 0 \r\n") << Sections { { QString(), { { u"a 0"_s, true } } } };
        QTest::newRow("no space: the line is the status")
            << QByteArray("0\nabc\n")
            << Sections { { QString(), { { QString(), false }, { QString(), true } } } };
        QTest::newRow("empty") << QByteArray() << Sections {};
    }
    void parse()
    {
        QFETCH(QByteArray, contents);
        QFETCH(Sections, sections);
        const ProgressMarker marker = ProgressMarker::parse(contents);
        QCOMPARE(marker.sections(), sections);
        // Encoding and parsing again must give the same sections, so anything parse accepts can be
        // written back without changing its meaning.
        QCOMPARE(ProgressMarker::parse(marker.encode()).sections(), sections);
    }

    void writesOneCrLfLinePerEntryBelowTheListName()
    {
        const Entries entries { { u"movie.part01.rar"_s, u"ee4b9964"_s },
            { u"My Movie.rar"_s, u"1"_s }, { QString(), u"x"_s }, { u"Café.rar"_s, u"2"_s } };
        ProgressMarker marker;
        // Statuses line up with entries by index. Each is written as 1 or 0, and an empty name
        // still gets its own line, " 0".
        marker.set(u"movie.sfv"_s, entries, { 1, 0, 0, 1 });
        QVERIFY(marker.save(m_dir.path()));
        // The file appears under the marker's fixed name, with the list name first and names
        // encoded as UTF-8, as "Caf\xc3\xa9" shows.
        QCOMPARE(TestFiles::read(m_dir.filePath(u"#####Velmo#####"_s)),
            QByteArray(";movie.sfv\r\nmovie.part01.rar 1\r\nMy Movie.rar 0\r\n 0\r\n"
                       "Caf\xc3\xa9.rar 1\r\n"));

        const std::optional<ProgressMarker> read = ProgressMarker::read(m_dir.path());
        QVERIFY(read);
        QCOMPARE(read->statusesFor(u"movie.sfv"_s, entries), Statuses(QList<int> { 1, 0, 0, 1 }));
    }

    // Two lists in one folder each keep their own statuses; forgetting one
    // keeps the other, and the marker goes with the last.
    void listsSharingAFolderKeepTheirOwnRecords()
    {
        const QString folder = m_dir.path();
        const Entries other { { u"x.rar"_s, u"9"_s } };
        ProgressMarker marker;
        marker.set(u"a.sfv"_s, m_abc, { 1, 0, 1 });
        marker.set(u"b.sfv"_s, other, { 0 });
        // Setting a.sfv again replaces its section and moves it after b.sfv, as the saved bytes
        // show.
        marker.set(u"a.sfv"_s, m_abc, { 1, 1, 1 });
        QVERIFY(marker.save(folder));
        QCOMPARE(TestFiles::read(ProgressMarker::pathIn(folder)),
            QByteArray(";b.sfv\r\nx.rar 0\r\n;a.sfv\r\na 1\r\nb 1\r\nc 1\r\n"));

        // removeList rewrites the marker without that list's section and leaves the other list
        // readable.
        QVERIFY(ProgressMarker::removeList(folder, u"a.sfv"_s));
        const std::optional<ProgressMarker> left = ProgressMarker::read(folder);
        QVERIFY(left);
        QCOMPARE(left->statusesFor(u"b.sfv"_s, other), Statuses(QList<int> { 0 }));
        QCOMPARE(left->statusesFor(u"a.sfv"_s, m_abc), std::nullopt);

        QVERIFY(ProgressMarker::removeList(folder, u"b.sfv"_s));
        // Removing the last section deletes the marker file instead of leaving an empty one.
        QVERIFY(!QFileInfo::exists(ProgressMarker::pathIn(folder)));
        // Removing from a marker that is already gone still returns true.
        QVERIFY(ProgressMarker::removeList(folder, u"b.sfv"_s));
    }

    // Lines that named no list came from an earlier version that kept one
    // list a folder: the list they fit takes them, and the next record
    // written replaces them.
    void linesThatNameNoListAreTaken()
    {
        ProgressMarker marker = ProgressMarker::parse("a 1\r\nb 0\r\nc 1\r\n;d.sfv\r\nd 1\r\n");
        // The unnamed lines a, b, c match m_abc name for name, so they serve as the record of any
        // list name asked for.
        QCOMPARE(marker.statusesFor(u"any.sfv"_s, m_abc), Statuses(QList<int> { 1, 0, 1 }));
        marker.set(u"any.sfv"_s, m_abc, { 1, 1, 1 });
        // After set, the unnamed lines are gone and the new section follows d.sfv.
        QCOMPARE(marker.encode(), QByteArray(";d.sfv\r\nd 1\r\n;any.sfv\r\na 1\r\nb 1\r\nc 1\r\n"));
    }

    // ProgressMarker::read gives nullopt for a missing marker, unlike VerifiedMarker::read below,
    // which gives an empty result.
    void missingMarkerCannotBeRead() { QVERIFY(!ProgressMarker::read(m_dir.path())); }

    void saveFailsWithoutFolder()
    {
        ProgressMarker marker;
        marker.set(u"a.sfv"_s, { { u"a"_s, u"1"_s } }, { 0 });
        QString error;
        // The folder does not exist, so save fails and fills the optional error text.
        QVERIFY(!marker.save(m_dir.filePath(u"gone"_s), &error));
        QVERIFY(!error.isEmpty());
    }

    // A download may hold a link or a FIFO under the marker's name: reading
    // must not block or read elsewhere, writing must not write elsewhere.
    void plantedEntriesAreNeverFollowed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link") << u"link"_s;
        QTest::newRow("FIFO") << u"FIFO"_s;
    }
    void plantedEntriesAreNeverFollowed()
    {
        QFETCH(QString, kind);
        const QString folder = m_dir.path();
        const QString marker = ProgressMarker::pathIn(folder);
        const QString outside = m_dir.filePath(u"outside.txt"_s);
        QVERIFY(TestFiles::write(outside, ";a.sfv\r\na.rar 1\r\n"));
        // Both the link target and the planted entry hold a valid record for a.sfv, so a read that
        // followed the link would find it.
        QVERIFY(plant(kind, marker, outside));

        const Entries entries { { u"a.rar"_s, u"1"_s } };
        // read refuses both the link and the FIFO, without following one or blocking on the other.
        QVERIFY(!ProgressMarker::read(folder));
        ProgressMarker written;
        written.set(u"a.sfv"_s, entries, { 0 });
        // save replaces the planted entry with a regular file and leaves the link target's bytes
        // as they were.
        QVERIFY(written.save(folder));
        QCOMPARE(ProgressMarker::read(folder)->statusesFor(u"a.sfv"_s, entries),
            Statuses(QList<int> { 0 }));
        QCOMPARE(TestFiles::read(outside), QByteArray(";a.sfv\r\na.rar 1\r\n"));
        QVERIFY(!QFileInfo(marker).isSymLink());
        QVERIFY(QFileInfo(marker).isFile());
    }

    // A record for another version of the list (or for another list) must
    // give nothing, and never be read past either list.
    void statusesFor_data()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<Statuses>("statuses");
        QTest::newRow("same list")
            << QByteArray(";l.sfv\na 1\nb 0\nc 1\n") << Statuses(QList<int> { 1, 0, 1 });
        QTest::newRow("shorter") << QByteArray(";l.sfv\na 1\nb 1\n") << Statuses();
        QTest::newRow("longer") << QByteArray(";l.sfv\na 1\nb 1\nc 1\nd 1\n") << Statuses();
        QTest::newRow("other name at the end")
            << QByteArray(";l.sfv\na 1\nb 1\nx 1\n") << Statuses();
        QTest::newRow("names differ in case")
            << QByteArray(";l.sfv\nA 1\nb 1\nc 1\n") << Statuses();
        QTest::newRow("another list's record")
            << QByteArray(";m.sfv\na 1\nb 1\nc 1\n") << Statuses();
        QTest::newRow("its own record before the unnamed lines") << QByteArray(
            "a 1\nb 1\nc 1\n;l.sfv\na 0\nb 0\nc 1\n") << Statuses(QList<int> { 0, 0, 1 });
        QTest::newRow("its own record, changed: the unnamed lines do not count")
            << QByteArray("a 1\nb 1\nc 1\n;l.sfv\na 0\n") << Statuses();
        QTest::newRow("empty marker") << QByteArray() << Statuses();
    }
    void statusesFor()
    {
        QFETCH(QByteArray, marker);
        QFETCH(Statuses, statuses);
        QCOMPARE(ProgressMarker::parse(marker).statusesFor(u"l.sfv"_s, m_abc), statuses);
    }

    // An empty or blank-only file means every list in the folder is finished. Otherwise each
    // non-blank line names one list, with its spaces kept, and covers is true only for those
    // lists.
    void verifiedMarkerNamesTheFinishedLists_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("wholeFolder");
        QTest::addColumn<QStringList>("lists");
        QTest::newRow("empty: every list of the folder") << QByteArray() << true << QStringList {};
        QTest::newRow("blank lines only") << QByteArray("\r\n \r\n") << true << QStringList {};
        QTest::newRow("one name a line, spaces kept")
            << QByteArray("a.sfv\r\n My Movie.SFV \r\n\r\nCaf\xc3\xa9.sfv\n") << false
            << QStringList { u"a.sfv"_s, u" My Movie.SFV "_s, u"Café.sfv"_s };
    }
    void verifiedMarkerNamesTheFinishedLists()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, wholeFolder);
        QFETCH(QStringList, lists);
        QVERIFY(TestFiles::write(VerifiedMarker::pathIn(m_dir.path()), contents));
        const std::optional<VerifiedMarker::Finished> finished = VerifiedMarker::read(m_dir.path());
        QVERIFY(finished);
        QCOMPARE(finished->wholeFolder, wholeFolder);
        QCOMPARE(finished->lists, lists);
        QCOMPARE(finished->covers(u"other.sfv"_s), wholeFolder);
    }

    void verifiedMarkerAddsEachListOnce()
    {
        const QString folder = m_dir.path();
        // Unlike ProgressMarker::read, a missing file reads as a marker that covers no list, not
        // as a failure.
        const std::optional<VerifiedMarker::Finished> none = VerifiedMarker::read(folder);
        QVERIFY(none);
        QVERIFY(!none->covers(u"a.sfv"_s));

        QVERIFY(VerifiedMarker::addList(folder, u"a.sfv"_s));
        QVERIFY(VerifiedMarker::addList(folder, u"b c.sfv"_s));
        QVERIFY(VerifiedMarker::addList(folder, u"a.sfv"_s));
        // Each name is appended once as a CR LF line, and adding a.sfv again leaves the file as it
        // was.
        QCOMPARE(
            TestFiles::read(VerifiedMarker::pathIn(folder)), QByteArray("a.sfv\r\nb c.sfv\r\n"));

        // An empty marker already stands for every list.
        QVERIFY(TestFiles::write(VerifiedMarker::pathIn(folder), QByteArray()));
        QVERIFY(VerifiedMarker::addList(folder, u"c.sfv"_s));
        // addList leaves an empty file empty, so it still means every list.
        QCOMPARE(TestFiles::read(VerifiedMarker::pathIn(folder)), QByteArray());
    }

    // Something by the marker's name that is no file tells nothing about
    // the folder; it is neither read through nor replaced.
    void verifiedMarkerThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("link") << u"link"_s;
        QTest::newRow("dangling link") << u"dangling link"_s;
        QTest::newRow("FIFO") << u"FIFO"_s;
    }
    void verifiedMarkerThatIsNoFile()
    {
        QFETCH(QString, kind);
        const QString folder = m_dir.path();
        const QString marker = VerifiedMarker::pathIn(folder);
        const QString outside = m_dir.filePath(u"outside.txt"_s);
        QVERIFY(TestFiles::write(outside, "x.sfv\r\n"));
        QVERIFY(plant(kind, marker, outside));

        QString error;
        // A folder, a link, a dangling link or a FIFO under the marker's name all make read fail,
        // with an error text.
        QVERIFY(!VerifiedMarker::read(folder, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!VerifiedMarker::addList(folder, u"a.sfv"_s));
        QCOMPARE(TestFiles::read(outside), QByteArray("x.sfv\r\n"));
        // A link to outside.txt looks like a file to isFile, so the check also accepts a symlink;
        // what matters is that no regular file has replaced it.
        QVERIFY(!QFileInfo(marker).isFile() || QFileInfo(marker).isSymLink());
        // The planted entry is removed here because init's QFile::remove cannot delete a folder,
        // and the next row plants at the same name.
        if (kind == u"folder"_s)
            QVERIFY(QDir(folder).rmdir(VerifiedMarker::FileName));
        else
            QVERIFY(QFile::remove(marker));
    }
};

QTEST_GUILESS_MAIN(TestProgressMarker)
#include "tst_progressmarker.moc"
