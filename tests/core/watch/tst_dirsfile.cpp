/*
 * Exercises DirsFile, which saves a WatchList of entries (include flag, source, destination) as
 * groups of three lines and loads them back, along with WatchList's own editing calls. Every test
 * uses a file named dirs.cfg in one temporary folder, which init() deletes before each test so
 * that no test sees another's data. The cases fix the format: saving writes CR LF, and loading
 * accepts LF, CR LF or no final line end. The flag is read the way atoi reads a number, paths are
 * kept byte for byte, and an unfinished group at the end is dropped. A failed save must leave the
 * old file in place and no other file beside it.
 */
#include "TestFiles.h"
#include "watch/DirsFile.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace QTest {
// Gives QTest a readable form of a WatchEntry, so a failing QCOMPARE on entries or lists prints
// the flag and both paths instead of raw bytes.
template<> char *toString(const WatchEntry &entry)
{
    return qstrdup(
        qUtf8Printable(u"[%1] %2 -> %3"_s.arg(entry.include).arg(entry.source, entry.destination)));
}
} // namespace QTest

class TestDirsFile : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole test object and removed when the object is destroyed, so the
    // files of every test share this folder.
    QTemporaryDir m_dir;
    QString m_file;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(u"dirs.cfg"_s);
        // Every test then starts from a missing file, even when an earlier test saved one at the
        // same path.
        QFile::remove(m_file);
    }

    void defaultPathFollowsXdgConfigHome()
    {
        const QByteArray old = qgetenv("XDG_CONFIG_HOME");
        // The guard puts the old XDG_CONFIG_HOME back even when QCOMPARE fails and leaves the
        // function early.
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", old); });
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
        // defaultPath is read after the override, so it must be built from the environment at call
        // time and not cached.
        QCOMPARE(DirsFile::defaultPath(), m_dir.path() + u"/Tarvo/dirs.cfg"_s);
    }

    void missingOrEmptyFileIsEmptyList_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << false;
        QTest::newRow("zero bytes") << true;
    }
    // A missing file and a zero-byte file both load as an empty list, so a first run needs no file
    // on disk.
    void missingOrEmptyFileIsEmptyList()
    {
        QFETCH(bool, exists);
        if (exists)
            QVERIFY(TestFiles::write(m_file, QByteArray()));
        QVERIFY(DirsFile::LoadDirs(m_file).isEmpty());
    }

    void addedEntryIsThreeCrLfLines()
    {
        WatchList list = DirsFile::LoadDirs(m_file);
        list.add(u"/d/in"_s, u"/e/out"_s);
        QVERIFY(DirsFile::SaveDirs(m_file, list));
        // One entry saves as three CR LF lines: flag, source, destination. The leading "1" shows
        // that add() gives a new entry an include flag of 1.
        QCOMPARE(TestFiles::read(m_file), QByteArray("1\r\n/d/in\r\n/e/out\r\n"));
    }

    // Leading blanks and tabs are skipped, and one sign is taken. Digits are read up to the first
    // non-digit. No digits gives 0. Values outside int saturate, so twenty 9s load as INT_MAX.
    void flagReadsLikeAtoi_data()
    {
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<int>("include");
        QTest::newRow("abc") << QByteArray("abc") << 0;
        QTest::newRow("0") << QByteArray("0") << 0;
        QTest::newRow("blank 1") << QByteArray(" 1") << 1;
        QTest::newRow("tab 1") << QByteArray("\t1") << 1;
        QTest::newRow("1") << QByteArray("1") << 1;
        QTest::newRow("1abc") << QByteArray("1abc") << 1;
        QTest::newRow("-1") << QByteArray("-1") << -1;
        QTest::newRow("+2") << QByteArray("+2") << 2;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("sign only") << QByteArray("-") << 0;
        QTest::newRow("too big") << QByteArray("99999999999999999999") << INT_MAX;
        QTest::newRow("too small") << QByteArray("-99999999999999999999") << INT_MIN;
        QTest::newRow("int min") << QByteArray("-2147483648") << INT_MIN;
    }
    void flagReadsLikeAtoi()
    {
        QFETCH(QByteArray, flag);
        QFETCH(int, include);
        // Only the first line varies between rows; the two path lines are fixed, so a wrong flag
        // is the only way to fail.
        QVERIFY(TestFiles::write(m_file, flag + "\r\n/in\r\n/out\r\n"));
        const WatchList list = DirsFile::LoadDirs(m_file);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).include, include);
        // Whatever it read, the flag goes back as that number.
        QVERIFY(DirsFile::SaveDirs(m_file, list));
        // The whole list is compared, so the paths must survive the save too, not just the flags.
        QCOMPARE(DirsFile::LoadDirs(m_file), list);
    }

    // The rows show that loading splits only at LF and cuts a single CR before it. Every other
    // byte stays, including spaces, quotes, tabs, a BOM and a lone CR, so "/c\r\r\n" loads as
    // "/c\r". Empty lines still count as lines. Lines after the last complete group of three are
    // dropped.
    void linesAreTakenAsTheyStand_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QList<WatchEntry>>("entries");
        const QList<WatchEntry> two { { 1, u"/d/in"_s, u"/e/out"_s }, { 0, u"/x"_s, u"/y"_s } };
        QTest::newRow("CR LF") << QByteArray("1\r\n/d/in\r\n/e/out\r\n0\r\n/x\r\n/y\r\n") << two;
        QTest::newRow("LF") << QByteArray("1\n/d/in\n/e/out\n0\n/x\n/y\n") << two;
        QTest::newRow("no final line end") << QByteArray("1\n/d/in\n/e/out\n0\n/x\n/y") << two;
        QTest::newRow("blanks and quotes kept")
            << QByteArray("1\r\n  \"/d/my in\" \r\n\t/e/out\r\n")
            << QList<WatchEntry> { { 1, u"  \"/d/my in\" "_s, u"\t/e/out"_s } };
        QTest::newRow("empty paths")
            << QByteArray("1\r\n\r\n\r\n") << QList<WatchEntry> { { 1, QString(), QString() } };
        QTest::newRow("lone CR is text") << QByteArray("1\r\n/a\rb\r\n/c\r\r\n")
                                         << QList<WatchEntry> { { 1, u"/a\rb"_s, u"/c\r"_s } };
        QTest::newRow("UTF-8") << QByteArray("1\n/d/Caf\xc3\xa9\n/e/\xe2\x82\xac\n")
                               << QList<WatchEntry> { { 1, u"/d/Café"_s, u"/e/€"_s } };
        QTest::newRow("BOM kept in a path") << QByteArray("1\n\xef\xbb\xbf/d\n/e\n")
                                            << QList<WatchEntry> { { 1, u"\ufeff/d"_s, u"/e"_s } };
        QTest::newRow("four lines: the last is dropped")
            << QByteArray("1\r\n/d/in\r\n/e/out\r\n1\r\n")
            << QList<WatchEntry> { { 1, u"/d/in"_s, u"/e/out"_s } };
        QTest::newRow("five lines: the last two are dropped")
            << QByteArray("1\r\n/d/in\r\n/e/out\r\n1\r\n/f\r\n")
            << QList<WatchEntry> { { 1, u"/d/in"_s, u"/e/out"_s } };
    }
    void linesAreTakenAsTheyStand()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QList<WatchEntry>, entries);
        QVERIFY(TestFiles::write(m_file, contents));
        // entries() is compared rather than the WatchList, so a failure prints each entry through
        // the toString above.
        QCOMPARE(DirsFile::LoadDirs(m_file).entries(), entries);
    }

    void saveDropsTheCutGroup()
    {
        // Four lines: one full group plus a flag line with no paths after it.
        QVERIFY(TestFiles::write(m_file, "1\n/d/in\n/e/out\n1\n"));
        QVERIFY(DirsFile::SaveDirs(m_file, DirsFile::LoadDirs(m_file)));
        // The dropped group is also gone from disk after saving, which leaves three CR LF lines.
        QCOMPARE(TestFiles::read(m_file), QByteArray("1\r\n/d/in\r\n/e/out\r\n"));
    }

    void longPathsAndBadBytesRoundTrip()
    {
        WatchList list;
        // 600 and 300 characters show there is no line length limit, and the é characters check
        // multi-byte UTF-8 both ways.
        list.add(u"/d/"_s + QString(600, u'x'), u"/e/"_s + QString(300, u'\u00e9'));
        QVERIFY(DirsFile::SaveDirs(m_file, list));
        QCOMPARE(DirsFile::LoadDirs(m_file), list);

        // Bytes that are not UTF-8 load as something that saves and loads again.
        QVERIFY(TestFiles::write(m_file, "1\n/d/\xff\xfe\x80\n/e/\xc3\n"));
        // Only stability is checked here: what the bad bytes become is not fixed, only that a
        // second save and load gives an equal list.
        const WatchList loaded = DirsFile::LoadDirs(m_file);
        QCOMPARE(loaded.size(), 1);
        QVERIFY(DirsFile::SaveDirs(m_file, loaded));
        QCOMPARE(DirsFile::LoadDirs(m_file), loaded);
    }

    void operations()
    {
        WatchList list;
        list.add(u"/a"_s, u"/b"_s);
        list.add(u"/c"_s, u"/d"_s);
        // setInclude and remove take a zero-based index, so on a two-entry list 2 and -1 are out
        // of range and return false.
        QVERIFY(list.setInclude(1, 0));
        QVERIFY(!list.setInclude(2, 1));
        QVERIFY(!list.remove(-1));
        QVERIFY(!list.remove(2));
        QVERIFY(DirsFile::SaveDirs(m_file, list));
        // Only the successful setInclude changed anything: the failed calls left both entries and
        // the first entry's flag of 1 unchanged.
        QCOMPARE(TestFiles::read(m_file), QByteArray("1\r\n/a\r\n/b\r\n0\r\n/c\r\n/d\r\n"));

        QVERIFY(list.remove(0));
        QCOMPARE(list.entries(), (QList<WatchEntry> { { 0, u"/c"_s, u"/d"_s } }));
        QVERIFY(list.remove(0));
        QVERIFY(DirsFile::SaveDirs(m_file, list));
        QVERIFY(QFile::exists(m_file));
        // Saving an empty list still writes the file, as zero bytes, which loads back as an empty
        // list like a missing one.
        QCOMPARE(TestFiles::read(m_file), QByteArray());
    }

    void saveCreatesTheConfigFolder()
    {
        const QString nested = m_dir.filePath(u"config/Tarvo/dirs.cfg"_s);
        WatchList list;
        list.add(u"/a"_s, u"/b"_s);
        // Neither the config folder nor its subfolder exists yet, so SaveDirs must create the
        // missing parent folders before it writes.
        QVERIFY(DirsFile::SaveDirs(nested, list));
        QCOMPARE(DirsFile::LoadDirs(nested), list);
    }

    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("folder not writable") << true;
        QTest::newRow("disk refuses the data") << false;
    }
    // Each row makes the save fail in a different way; afterwards the old 16-byte file must be
    // untouched and the only file in the folder.
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(bool, readOnlyFolder);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(u"dirs.cfg"_s);
        const QByteArray old("1\r\n/old\r\n/dest\r\n");
        QVERIFY(TestFiles::write(file, old));
        WatchList list;
        list.add(u"/new/"_s + QString(100, u'n'), u"/dest"_s);

        bool saved = true;
        if (readOnlyFolder) {
            // Folder permissions do not stop root, so this row cannot fail under root and is
            // skipped.
            if (::geteuid() == 0)
                QSKIP("root writes into read-only folders");
            // The folder keeps owner read and search but loses write, so no entry can be created
            // or renamed in it; the old file keeps its own permissions.
            QVERIFY(QFile::setPermissions(
                folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            saved = DirsFile::SaveDirs(file, list);
            // Write permission comes back before any check can return early; without it, the
            // temporary folder could not be deleted.
            QFile::setPermissions(folder.path(),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else {
            // A file size limit fails the write even for root, as a full disk would.
            rlimit limit {};
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
            // The soft limit of 8 bytes is below the new list's size, about 120 bytes. The hard
            // limit is kept so the old soft limit can be restored.
            const rlimit small { 8, limit.rlim_max };
            // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process;
            // ignoring it makes the write fail with an error instead.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
            saved = DirsFile::SaveDirs(file, list);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, oldHandler);
        }
        QVERIFY(!saved);
        QCOMPARE(TestFiles::read(file), old);
        // Hidden files are listed too, so a temporary file left behind by the failed save would
        // show up here.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList { u"dirs.cfg"_s });
    }
};

QTEST_GUILESS_MAIN(TestDirsFile)
#include "tst_dirsfile.moc"
