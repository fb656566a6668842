/*
 * Checks the archive-name rules against data tables: which files count as archives, which path
 * marks the first volume of a set, which names belong to a set begun by a given first name, and
 * which names are zip files. The scanner test combines IsArchiveFile and IsFirstVolume into the
 * outcome a folder scan would reach. The last test sweeps every UTF-16 unit through each letter or
 * digit the rules look at, to show that case folding touches only ASCII letters. Each data
 * function fills named columns that its test function fetches by the same names.
 */
#include "common/ArchiveNames.h"

#include <QString>
#include <QTest>

using namespace Qt::StringLiterals;

class TestArchiveNames : public QObject
{
    Q_OBJECT

public:
    // What the folder scanner does with a file, given both rules.
    enum class Outcome { Added, TotalOnly, Ignored };
    // Registers Outcome with the meta-object system, so it can serve as a QFETCH column type and
    // QCOMPARE can print its names on a mismatch.
    Q_ENUM(Outcome)

private Q_SLOTS:
    void scannerOutcome_data();
    void scannerOutcome();
    void looksLikeArchive_data();
    void looksLikeArchive();
    void isZipName_data();
    void isZipName();
    void foldsOnlyAsciiLetters();
    void volumeNames_data();
    void volumeNames();
};

// The rows pin the rules down by example. A .rar first accepts .r00 to .r99 and .s00 with the same
// stem in any extension case, but not three digits or a stem in another case. A .partN first
// accepts other parts only with the same digit count (part1 takes part9 but not part10; part01
// takes part10). A .001 first accepts other three-digit numbers. Any other first name matches only
// itself, exactly.
void TestArchiveNames::volumeNames_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("volume");

    const auto row = [](const QString &first, const QString &name, bool volume) {
        // The row name joins both names with " / ", so a failing row shows the pair.
        QTest::newRow(qPrintable(first + u" / "_s + name)) << first << name << volume;
    };
    row(u"Movie.rar"_s, u"Movie.rar"_s, true);
    row(u"Movie.rar"_s, u"Movie.r00"_s, true);
    row(u"Movie.rar"_s, u"Movie.r99"_s, true);
    row(u"Movie.rar"_s, u"Movie.s00"_s, true);
    row(u"Movie.rar"_s, u"Movie.R01"_s, true);
    row(u"Movie.RAR"_s, u"Movie.r01"_s, true);
    row(u"Movie.rar"_s, u"Movie.rip.rar"_s, false);
    row(u"Movie.rar"_s, u"Movie.readme.txt"_s, false);
    row(u"Movie.rar"_s, u"Movie.review.doc"_s, false);
    row(u"Movie.rar"_s, u"movie.RTF"_s, false);
    row(u"Movie.rar"_s, u"Movie.rus.srt"_s, false);
    row(u"Movie.rar"_s, u"movie.r00"_s, false);
    row(u"Movie.rar"_s, u"Movie.r0"_s, false);
    row(u"Movie.rar"_s, u"Movie.r000"_s, false);
    row(u"Movie.rar"_s, u"Movie.rxx"_s, false);
    row(u"Movie.rar"_s, u"Movie.q00"_s, false);
    row(u"Movie.rar"_s, u"Movie.part2.rar"_s, false);
    row(u"Movie.rar"_s, u"Movie"_s, false);
    row(u"Show.part1.rar"_s, u"Show.part2.rar"_s, true);
    row(u"Show.part1.rar"_s, u"Show.part9.RAR"_s, true);
    row(u"Show.part1.rar"_s, u"Show.PART2.rar"_s, true);
    row(u"Show.part1.rar"_s, u"Show.part10.rar"_s, false);
    row(u"Show.part1.rar"_s, u"Show.party.part1.rar"_s, false);
    row(u"Show.part1.rar"_s, u"Show.part.rar"_s, false);
    row(u"Show.part1.rar"_s, u"Show.part1.r00"_s, true);
    row(u"Show.part1.rar"_s, u"show.part2.rar"_s, false);
    row(u"Show.part01.rar"_s, u"Show.part10.rar"_s, true);
    row(u"Show.part01.rar"_s, u"Show.part2.rar"_s, false);
    row(u"Show.party.part1.rar"_s, u"Show.part2.rar"_s, false);
    row(u"Show.party.part1.rar"_s, u"Show.party.part2.rar"_s, true);
    row(u"Ep.001"_s, u"Ep.002"_s, true);
    row(u"Ep.001"_s, u"Ep.150"_s, true);
    row(u"Ep.001"_s, u"Ep.01.mkv"_s, false);
    row(u"Ep.001"_s, u"Ep.01"_s, false);
    row(u"Ep.001"_s, u"Ep.0001"_s, false);
    row(u"Ep.001"_s, u"Ep.rar"_s, false);
    row(u"Movie.rar.001"_s, u"Movie.rar.002"_s, true);
    row(u"Movie.rar.001"_s, u"Movie.rar"_s, false);
    row(u"Movie.rar.001"_s, u"Movie.002"_s, false);
    row(u"Movie.part1.001"_s, u"Movie.part1.002"_s, true);
    row(u"Movie.part1.001"_s, u"Movie.part2.001"_s, false);
    row(u"Movie.zip"_s, u"Movie.zip"_s, true);
    row(u"Movie.zip"_s, u"Movie.z01"_s, false);
    row(u"Movie.zip"_s, u"Movie.ZIP"_s, false);
    row(u"Notes.txt"_s, u"Notes.txt"_s, true);
    row(u"Notes.txt"_s, u"Notes.r00"_s, false);
}

void TestArchiveNames::volumeNames()
{
    QFETCH(QString, first);
    QFETCH(QString, name);
    QFETCH(bool, volume);
    QCOMPARE(IsVolumeName(first, name), volume);
}

// Each row expects both rules separately and then the combined outcome, so a wrong outcome can be
// traced to the rule that caused it.
void TestArchiveNames::scannerOutcome_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("archiveFile");
    QTest::addColumn<bool>("firstVolume");
    QTest::addColumn<Outcome>("outcome");

    const auto row = [](const QString &path, bool archive, bool first, Outcome outcome) {
        // The row name is the UTF-8 path, so rows with non-ASCII units, such as the dotless i,
        // stay readable.
        QTest::newRow(path.toUtf8().constData()) << path << archive << first << outcome;
    };
    using enum Outcome;

    row(u"/d/dl/Movie.rar"_s, true, true, Added);
    row(u"/d/dl/Movie.part1.rar"_s, true, true, Added);
    row(u"/d/dl/Movie.part01.rar"_s, true, true, Added);
    row(u"/d/dl/Movie.part001.rar"_s, true, true, Added);
    row(u"/d/dl/Movie.part2.rar"_s, true, false, TotalOnly);
    row(u"/d/dl/Movie.part0001.rar"_s, true, false, TotalOnly);
    row(u"/d/dl/Movie.part10.rar"_s, true, false, TotalOnly);
    // Only a lower-case ".part" marks a set.
    row(u"/d/dl/Movie.PART2.RAR"_s, true, true, Added);
    row(u"/d/dl/Movie.Part1.rar"_s, true, true, Added);
    row(u"/d/dl/Movie.Part2.rar"_s, true, true, Added);
    row(u"/d/dl/Movie.r00"_s, false, true, Ignored);
    row(u"/d/dl/Movie.001"_s, true, true, Added);
    row(u"/d/dl/Movie.002"_s, false, true, Ignored);
    row(u"/d/dl/Movie.zip"_s, true, true, Added);
    row(u"/d/dl/Movie.part1.zip"_s, true, true, Added);
    row(u"/d/dl/Movie.part2.zip"_s, true, false, TotalOnly);
    row(u"/d/dl/Movie.part1.r00"_s, false, true, Ignored);
    // ".partial" holds ".part", so its volume text "ial" is read, and it is no first number.
    row(u"/d/dl/report.partial.rar"_s, true, false, TotalOnly);
    row(u"/d/dl/README"_s, false, true, Ignored);
    // A name that is only the extension still counts as an archive.
    row(u"/d/dl/.rar"_s, true, true, Added);
    row(u"/d/dl/Movie.Rar"_s, true, true, Added);
    row(u"/d/dl/MOVIE.ZIP"_s, true, true, Added);
    row(u"/d/dl/Movie.rarx"_s, false, true, Ignored);
    row(u"/d/dl/Movie.rar."_s, false, true, Ignored);
    row(u"/d/dl/rar"_s, false, true, Ignored);
    // The empty path is no archive, and with no ".part" in it, it still counts as a first volume.
    row(QString(), false, true, Ignored);
    // Only ASCII letters are capitalised: a dotless i is no I.
    row(u"/d/dl/Movie.z\u0131p"_s, false, true, Ignored);

    // The first ".part" decides, wherever it is.
    row(u"/d/dl/Movie.part01.part2.rar"_s, true, true, Added);
    // The first ".part" gives "2", so the later ".part1" never counts.
    row(u"/d/dl/Movie.part2.part1.rar"_s, true, false, TotalOnly);
    // The search covers the whole path: the folder's ".parts" is found first, and its text
    // "s/Movie" is no first number.
    row(u"/d/my.parts/Movie.rar"_s, true, false, TotalOnly);
    row(u"/d/my.parts/Movie.part1.rar"_s, true, false, TotalOnly);
    // The folder's ".part1." gives "1", so the file's own ".part2" is never looked at.
    row(u"/d/x.part1.y/Movie.rar"_s, true, true, Added);
    row(u"/d/x.part1.y/Movie.part2.rar"_s, true, true, Added);
    // Upper case ".PART2" is no marker, so the file's own ".part2" decides.
    row(u"/d/x.PART2/Movie.part2.rar"_s, true, false, TotalOnly);
    // Without a '.' after it in the folder, the volume text runs on into the
    // path below ("part1/Movie"), or is empty when no '.' follows at all.
    row(u"/d/x.part1/Movie.part2.rar"_s, true, false, TotalOnly);
    row(u"/d/x.part1/Movie.rar"_s, true, false, TotalOnly);
    row(u"/d/x.part1/README"_s, false, false, Ignored);
    row(u"/d/dl/Movie.part1"_s, false, false, Ignored);
    row(u"/d/dl/Movie.part"_s, false, false, Ignored);
    // A '.' in a folder name is no extension of the file.
    row(u"/d/dl.rar/README"_s, false, true, Ignored);
}

void TestArchiveNames::scannerOutcome()
{
    QFETCH(QString, path);
    QFETCH(bool, archiveFile);
    QFETCH(bool, firstVolume);
    QFETCH(Outcome, outcome);

    // lastIndexOf gives -1 when there is no '/', and +1 then starts at 0, so the whole string is
    // used, including for the empty path.
    const QStringView fileName = QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
    const bool isArchive = IsArchiveFile(fileName);
    // IsFirstVolume gets the whole path, which is why the folder rows change its answer.
    const bool isFirst = IsFirstVolume(path);
    QCOMPARE(isArchive, archiveFile);
    QCOMPARE(isFirst, firstVolume);
    // Callers may pass the whole path and get the same answer.
    QCOMPARE(IsArchiveFile(path), isArchive);

    // Not being an archive wins over everything else: "Movie.part1" is neither an archive nor a
    // first volume, yet it ends up Ignored, not TotalOnly.
    const Outcome actual = !isArchive ? Outcome::Ignored
        : isFirst                     ? Outcome::Added
                                      : Outcome::TotalOnly;
    QCOMPARE(actual, outcome);
}

// The rows show that LooksLikeArchive finds ".rar", ".001" or ".zip" anywhere in the name, in any
// case, even with more text after it. It rejects later volumes like ".r00", an extension cut
// short, and one split by a dot.
void TestArchiveNames::looksLikeArchive_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    QTest::newRow("inner.RAR") << u"inner.RAR"_s << true;
    QTest::newRow("CD1.001") << u"CD1.001"_s << true;
    QTest::newRow("pack.zip") << u"pack.zip"_s << true;
    QTest::newRow("inside the name") << u"notes.rar.txt"_s << true;
    QTest::newRow("prefix of a longer word") << u"a.zipper"_s << true;
    QTest::newRow("dot before the dot") << u"a..zip"_s << true;
    QTest::newRow("name is only the extension") << u".001"_s << true;
    QTest::newRow("later volume") << u"movie.r00"_s << false;
    QTest::newRow("video") << u"movie.avi"_s << false;
    QTest::newRow("no dot") << u"movie_rar"_s << false;
    QTest::newRow("cut short at the end") << u"movie.ra"_s << false;
    QTest::newRow("split by a dot") << u"movie.zi.p"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestArchiveNames::looksLikeArchive()
{
    QFETCH(QString, name);
    QFETCH(bool, expected);
    QCOMPARE(LooksLikeArchive(name), expected);
}

// Only the last extension of the last path part counts, in any case, and it must be exactly "zip":
// "a.zipx" and a folder named "a.zip" fail.
void TestArchiveNames::isZipName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");

    QTest::newRow("/d/a.zip") << u"/d/a.zip"_s << true;
    QTest::newRow("/d/a.ZiP") << u"/d/a.ZiP"_s << true;
    QTest::newRow("/d/a.part1.zip") << u"/d/a.part1.zip"_s << true;
    QTest::newRow("/d/.zip") << u"/d/.zip"_s << true;
    QTest::newRow("/d/a.zip.rar") << u"/d/a.zip.rar"_s << false;
    QTest::newRow("/d/zip") << u"/d/zip"_s << false;
    QTest::newRow("/d/a.zipx") << u"/d/a.zipx"_s << false;
    QTest::newRow("/d/a.") << u"/d/a."_s << false;
    QTest::newRow("/d/a.zip/readme") << u"/d/a.zip/readme"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestArchiveNames::isZipName()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    QCOMPARE(IsZipName(path), expected);
}

// The rules compare after QString::toUpper(); the functions fold case by hand
// to stay allocation-free. Put every UTF-16 unit, lone surrogates included, in
// place of each letter or digit they look at and check both agree. Those units
// are all the functions ever see at one position.
void TestArchiveNames::foldsOnlyAsciiLetters()
{
    // The digits of "001" and of the volume numbers also check that no other unit is taken for a
    // digit.
    const QStringView extensions[] = { u"rar", u"001", u"zip" };
    const QStringView volumeNumbers[] = { u"1", u"01", u"001" };

    // One buffer for all names keeps the sweep quick.
    QString name;
    // Puts ch in place of character i of word, between before and after; truncate(0) empties the
    // buffer but keeps its capacity for the next of the 65536 rounds.
    const auto build = [&name](QStringView before, QStringView word, qsizetype i, QStringView ch,
                           QStringView after) {
        name.truncate(0);
        name.append(before).append(word.first(i)).append(ch).append(word.sliced(i + 1));
        name.append(after);
    };

    // Covers every 16-bit unit, including lone surrogates, which no valid string pair would
    // produce.
    for (uint unit = 0; unit <= 0xFFFF; ++unit) {
        const QChar c { char16_t(unit) };
        const QStringView ch(&c, 1);
        // Models ASCII-only folding: c matches when it is capital itself or its ASCII lower-case
        // letter. Subtracting 32 maps 'a' (0x61) to 'A' (0x41). A digit capital matches only
        // itself, because digits lie outside a to z.
        const auto becomes = [&c](QChar capital) {
            return c == capital
                || (c >= u'a' && c <= u'z' && c.unicode() - 32 == capital.unicode());
        };
        // QFAIL returns only from this lambda, so each caller writes "return fail(...)" to leave
        // the test after the first mismatch.
        const auto fail = [&](const char *what) {
            QFAIL(qPrintable(u"U+%1 in %2: %3"_s.arg(unit, 4, 16, QChar(u'0'))
                                 .arg(name, QLatin1StringView(what))));
        };

        for (QStringView extension : extensions) {
            for (qsizetype i = 0; i < extension.size(); ++i) {
                // For "rar" at i = 1 the letter 'a' gives 'A', so units 0x41 and 0x61 must be
                // accepted, and 0x131 or any other unit refused.
                const bool expected = becomes(extension[i].toUpper());

                build(u"a.", extension, i, ch, {});
                if (IsArchiveFile(name) != expected)
                    return fail("IsArchiveFile");
                // IsZipName must agree only for the zip word; for rar and 001 it must stay false.
                if (IsZipName(name) != (expected && extension == u"zip"))
                    return fail("IsZipName");
                if (LooksLikeArchive(name) != expected)
                    return fail("LooksLikeArchive");

                // With ".txt" after it, only LooksLikeArchive is asked, because it finds the
                // extension inside the name, while the other two look at the end.
                build(u"a.", extension, i, ch, u".txt");
                if (LooksLikeArchive(name) != expected)
                    return fail("LooksLikeArchive");
            }
        }

        for (QStringView number : volumeNumbers) {
            for (qsizetype i = 0; i < number.size(); ++i) {
                // Digits need no folding, so number[i] itself is the only unit that keeps a first
                // volume: for "01" at i = 0, '0' stays first and 'O' does not.
                build(u"/d/a.part", number, i, ch, u".rar");
                if (IsFirstVolume(name) != becomes(number[i]))
                    return fail("IsFirstVolume");
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestArchiveNames)
#include "tst_archivenames.moc"
