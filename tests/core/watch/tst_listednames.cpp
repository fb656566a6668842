/*
 * Tests how the first volume of a multi-part archive set is picked from the names in a checksum
 * list, and how a listed name is mapped to a real file in the set's folder. initTestCase builds
 * one shared folder, "set/", with two files and two subfolders, and puts two more files just
 * outside it. IsListedFirstVolume judges a single name, and ListedFirstVolume applies it to a list
 * of SfvList entries. ListedNameResolver matches names without regard to case, but only against
 * entries directly inside the folder.
 */
#include "TestFiles.h"
#include "watch/ListedFirstVolume.h"
#include "watch/ListedNameResolver.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestListedNames : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_set;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The trailing slash is kept so that m_set + name is a path; folderWithoutTrailingSlash
        // checks the other form.
        m_set = m_dir.filePath(u"set/"_s);
        // "a/b" and "Show/x" create the subfolders a and Show with a file in each, so names with a
        // separator have a real target to refuse.
        for (const char *name : { "movie.rar", "movie.r00", "a/b", "Show/x" })
            QVERIFY(TestFiles::write(m_set + QString::fromLatin1(name), "data"));
        QVERIFY(TestFiles::write(m_dir.filePath(u"x"_s), "outside"));
        // Files just outside the set, which "../x" and "../MOVIE.R01" would reach if ".." were
        // followed.
        QVERIFY(TestFiles::write(m_dir.filePath(u"MOVIE.R01"_s), "outside"));
    }

    // A name counts when it ends in rar, 001 or zip in any case, or is exactly rar or zip. A
    // lowercase ".part" decides first: only part1, part01 or part001 count, so "part10",
    // "part0001" and even ".partial" fail. "Part02" with a capital P is not taken as a volume
    // number, so the .rar rule applies.
    void isListedFirstVolume_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("first");
        QTest::newRow("movie.rar") << u"movie.rar"_s << true;
        QTest::newRow("MOVIE.RAR") << u"MOVIE.RAR"_s << true;
        QTest::newRow("movie.001") << u"movie.001"_s << true;
        QTest::newRow("movie.zip") << u"movie.zip"_s << true;
        QTest::newRow("movie.r00") << u"movie.r00"_s << false;
        QTest::newRow("movie.002") << u"movie.002"_s << false;
        QTest::newRow("rar, no dot") << u"rar"_s << true;
        QTest::newRow("ZIP, no dot") << u"ZIP"_s << true;
        QTest::newRow("movie, no dot") << u"movie"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("part1") << u"x.part1.rar"_s << true;
        QTest::newRow("part01") << u"x.part01.rar"_s << true;
        QTest::newRow("part001") << u"x.part001.rar"_s << true;
        QTest::newRow("part1.zip") << u"x.part1.zip"_s << true;
        QTest::newRow("part2") << u"x.part2.rar"_s << false;
        QTest::newRow("part0001") << u"x.part0001.rar"_s << false;
        QTest::newRow("part10") << u"x.part10.rar"_s << false;
        QTest::newRow("Part02, capital P: not a volume number") << u"Movie.Part02.rar"_s << true;
        QTest::newRow("first .part decides") << u"x.part2.part1.rar"_s << false;
        QTest::newRow(".partial") << u"report.partial.rar"_s << false;
        QTest::newRow("music") << u"track01.mp3"_s << false;
    }
    void isListedFirstVolume()
    {
        QFETCH(QString, name);
        QFETCH(bool, first);
        QCOMPARE(IsListedFirstVolume(name), first);
    }

    // In part01 to part15 only part01 qualifies. When Part01 and Part02 both qualify, the last one
    // listed is returned. With no qualifying name, the result is an empty string.
    void lastQualifyingNameWins_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("first");
        QStringList parts;
        for (int i = 1; i <= 15; ++i)
            parts << u"movie.part%1.rar"_s.arg(i, 2, 10, QChar(u'0'));
        QTest::newRow("part01..part15") << parts << u"movie.part01.rar"_s;
        QTest::newRow("rar r00 r01")
            << QStringList { u"movie.rar"_s, u"movie.r00"_s, u"movie.r01"_s } << u"movie.rar"_s;
        QTest::newRow("001 002") << QStringList { u"movie.001"_s, u"movie.002"_s }
                                 << u"movie.001"_s;
        QTest::newRow("Part01, Part02: the last") << QStringList { u"Movie.Part01.rar"_s,
            u"Movie.Part02.rar"_s } << u"Movie.Part02.rar"_s;
        QTest::newRow("music") << QStringList { u"01.mp3"_s, u"02.flac"_s } << QString();
        QTest::newRow("nothing listed") << QStringList {} << QString();
    }
    void lastQualifyingNameWins()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, first);
        QList<SfvList::Entry> entries;
        for (const QString &name : names)
            entries.append({ name, u"00000000"_s });
        QCOMPARE(ListedFirstVolume(entries), first);
    }

    // Names match case-insensitively and the result uses the name as it is on disk, so MOVIE.R00
    // gives movie.r00. Anything with a separator, "." or "..", an empty name or an embedded NUL
    // gives nothing, even where a file exists at that path, such as a/b or ../x.
    void resolve_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path"); // below the set's folder; empty: nothing
        QTest::newRow("exact") << u"movie.rar"_s << u"movie.rar"_s;
        QTest::newRow("other case") << u"MOVIE.R00"_s << u"movie.r00"_s;
        QTest::newRow("missing in every case") << u"movie.r02"_s << QString();
        QTest::newRow("../x") << u"../x"_s << QString();
        QTest::newRow("../MOVIE.R01") << u"../MOVIE.R01"_s << QString();
        QTest::newRow("a/b") << u"a/b"_s << QString();
        QTest::newRow("SHOW/x") << u"SHOW/x"_s << QString();
        QTest::newRow("..") << u".."_s << QString();
        QTest::newRow(".") << u"."_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("NUL") << u"movie.rar"_s + QChar(u'\0') + u"x"_s << QString();
    }
    void resolve()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        ListedNameResolver names(m_set);
        // An empty expected path stands for an empty QString result, not for the folder itself.
        QCOMPARE(names.ResolveListedName(name), path.isEmpty() ? QString() : m_set + path);
    }

    void folderWithoutTrailingSlash()
    {
        // chopped(1) removes the slash, yet the result still joins folder and on-disk name with
        // one slash.
        ListedNameResolver names(m_set.chopped(1));
        QCOMPARE(names.ResolveListedName(u"Movie.Rar"_s), m_set + u"movie.rar"_s);
    }
};

QTEST_GUILESS_MAIN(TestListedNames)
#include "tst_listednames.moc"
