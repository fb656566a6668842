/*
 * Tests the RAR extraction driver end to end: each test wraps an archive in a Job, runs
 * RunRarDriver on the FakeJob's context, then compares the files on disk (through snapshot) with
 * an expected listing and checks the fake's log, byte counters, progress percents, password
 * questions and offers. Archives come from shipped fixtures under DataDir, from writeRar5, which
 * assembles stored RAR5 archives byte by byte, or from RarTool, whose tests skip when the rar
 * program is absent. Hooks on the fake (onProgress, onOffer, writer, pause, abort) let a test step
 * in mid-run to abort, pause, fill the disk or watch when inner archives are offered.
 */
#include "FakeJob.h"
#include "RarTool.h"

#include "common/Settings.h"
#include "extract/DriverOutcome.h"
#include "extract/rar/RarDriver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// QTest calls this overload to print a DriverOutcome when a QCOMPARE fails; QTest frees the string
// with delete[], so every branch returns a qstrdup copy.
char *toString(DriverOutcome outcome)
{
    switch (outcome) {
    case DriverOutcome::Succeeded:
        return qstrdup("Succeeded");
    case DriverOutcome::Failed:
        return qstrdup("Failed");
    case DriverOutcome::Aborted:
        return qstrdup("Aborted");
    }
    // Reached only for a value outside the three enumerators, since each case returns.
    return qstrdup("?");
}

namespace {

// Root of the shipped fixtures; archive paths in the data rows are relative to it.
const QString DataDir = QStringLiteral(TARVO_TEST_DATA);
// Every file of the rar5/ fixtures carries this time: 2024-01-01 00:00:00 UTC.
constexpr quint32 Jan2024 = 1704067200;

// Standard reflected CRC-32, one table lookup per byte; the table is built once on the first call.
// The register starts at all ones and is inverted at the end, so empty input gives 0, which is the
// "00000000" of the empty-file rows.
quint32 crc32Of(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            entries[i] = c;
        }
        return entries;
    }();
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

QString fileLine(const QString &name, const QByteArray &data)
{
    // The CRC is padded to 8 lowercase hex digits, so five bytes "good\n" give "good.txt 5
    // xxxxxxxx" with exactly eight digits, matching the fixture rows.
    return u"%1 %2 %3"_s.arg(name).arg(data.size()).arg(crc32Of(data), 8, 16, QChar(u'0'));
}

QString linkTarget(const QString &path)
{
    std::array<char, 4096> buffer;
    // readlink writes no terminator, so only the returned length is used; a failure (not a link,
    // or gone) yields an empty target.
    const ssize_t length
        = ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer.data(), length));
}

// Everything below root, sorted, one line each: "folder/", "file size crc",
// "link -> target". Links are listed, never followed.
QStringList snapshot(const QString &root)
{
    QStringList lines;
    // Hidden and System keep dotfiles, sockets and dangling links in the listing; without
    // FollowSymlinks the iterator does not descend through a linked folder.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(root).relativeFilePath(path);
        // The link test comes first, because isDir and reading the file would both go through the
        // link to its target.
        if (info.isSymLink()) {
            lines << relative + u" -> "_s + linkTarget(path);
        } else if (info.isDir()) {
            lines << relative + u'/';
        } else {
            QFile file(path);
            // An unreadable file is still listed, so a comparison fails and shows the name instead
            // of silently dropping it.
            lines << (file.open(QIODevice::ReadOnly) ? fileLine(relative, file.readAll())
                                                     : relative + u" unreadable"_s);
        }
    }
    // Sorting makes the result independent of directory iteration order; expected lists are sorted
    // or written in sorted order.
    lines.sort();
    return lines;
}

QString errorEntry(const QString &text, const QString &colour)
{
    // Builds one log entry in the form the fake log records, text and colour between bars.
    return u"*Error*: |"_s + text + u'|' + colour;
}
// Colour of the expected lines that concern the whole archive, such as an open failure or a
// missing volume.
const QString Black = u"0,0,0"_s;
// Colour of the expected lines that name one entry of the archive.
const QString FileErrorColour = u"190,50,0"_s;

struct stat statOf(const QString &path)
{
    // lstat reports the link itself, not its target; the return value is ignored, so on failure
    // the zeroed struct makes the caller's comparison fail.
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// A job on one archive, unpacking into "out" of a folder of its own, so
// whatever lands beside "out" shows up in the folder.
struct Job
{
    // folder is declared before destination and fake, so it is created first and its path is ready
    // here; reordering those fields would build the path from an unmade folder. The "out" folder
    // itself is not created, which is what abortBeforeTheStartWritesNothing relies on.
    explicit Job(const QString &archive, QStringList listed = {}, QStringList typed = {})
        : destination(folder.filePath(u"out"_s))
        , fake(archive, destination, std::move(listed), std::move(typed))
    { }
    DriverOutcome run() { return RunRarDriver(fake.context); }
    // After a normal run this is just "out"; any other name means something was written outside
    // the destination.
    QStringList besideDestination() const
    {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
    QString destination;
    FakeJob fake;
};

// RAR5 archives of stored entries, made on the spot for what no shipped
// fixture holds: names that climb out, Windows links, hard links, copies,
// mode bits.
struct Rar5Entry
{
    QByteArray name;
    QByteArray data;
    // Regular file, rw-r--r--.
    quint32 mode = 0100644;
    int redirect = 0; // 1 Unix link, 2 Windows link, 3 junction, 4 hard link, 5 copy
    // Link or copy target, written as given.
    QByteArray target;
};

Rar5Entry storedFile(const QByteArray &name, const QByteArray &data, quint32 mode = 0100644)
{
    return { name, data, mode, 0, {} };
}

Rar5Entry redirection(const QByteArray &name, int redirect, const QByteArray &target)
{
    // Kinds 1 to 3 get a symbolic link mode (0120777), hard links and copies a regular file mode.
    return { name, {}, redirect <= 3 ? 0120777u : 0100644u, redirect, target };
}

QByteArray vint(quint64 value)
{
    // Seven bits per byte, lowest first, with the high bit set while more bytes follow. Example:
    // 300 gives 0xAC then 0x02; zero still yields one byte 0 because of the do-while.
    QByteArray out;
    do {
        const char low = char(value & 0x7f);
        value >>= 7;
        out += value ? char(low | 0x80) : low;
    } while (value);
    return out;
}

QByteArray le32(quint32 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

// A RAR5 block: the CRC-32 of what follows up to the data, the header size,
// the header (type, flags, area sizes, fields, extra area), then the data.
QByteArray block(unsigned type, const QByteArray &fields, const QByteArray &extra = {},
    const QByteArray *data = nullptr)
{
    // Header flag 0x1 announces an extra area, 0x2 a data area; their sizes follow in that order.
    const unsigned flags = (extra.isEmpty() ? 0 : 0x1) | (data ? 0x2 : 0);
    QByteArray header = vint(type) + vint(flags);
    if (!extra.isEmpty())
        header += vint(extra.size());
    if (data)
        header += vint(data->size());
    header += fields + extra;
    // The CRC covers the size vint and the header only; the data is appended after and not checked
    // here.
    const QByteArray sized = vint(header.size()) + header;
    return le32(crc32Of(sized)) + sized + (data ? *data : QByteArray());
}

QByteArray fileBlock(const Rar5Entry &entry)
{
    // File flags (time present, CRC present), the stored compression method and the Unix host
    // number.
    constexpr unsigned HasTime = 0x2, HasCrc = 0x4, Stored = 0, Unix = 1, Redirection = 5;
    const bool link = entry.redirect != 0;
    // Fields in order: file flags, unpacked size, mode, modification time, optional CRC,
    // compression, host, name length, name.
    QByteArray fields = vint(link ? HasTime : HasTime | HasCrc) + vint(entry.data.size())
        + vint(entry.mode) + le32(Jan2024);
    // Links carry no data, so they omit the CRC and their flags leave HasCrc clear.
    if (!link)
        fields += le32(crc32Of(entry.data));
    fields += vint(Stored) + vint(Unix) + vint(entry.name.size()) + entry.name;
    if (!link)
        return block(2, fields, {}, &entry.data);
    // The redirection record: its type, the link kind, a zero field, then the target with its
    // length.
    const QByteArray record = vint(Redirection) + vint(entry.redirect) + vint(0)
        + vint(entry.target.size()) + entry.target;
    // The extra area holds this one record prefixed by its own size.
    return block(2, fields, vint(record.size()) + record);
}

QString writeRar5(const QString &path, const QList<Rar5Entry> &entries)
{
    // The RAR5 signature followed by a main header with no flags; the end-of-archive block closes
    // the file after the entries.
    QByteArray archive = QByteArray("Rar!\x1a\x07\x01\x00", 8) + block(1, vint(0));
    for (const Rar5Entry &entry : entries)
        archive += fileBlock(entry);
    archive += block(5, vint(0));
    QFile file(path);
    // On any write failure the path comes back empty, so the test's Job fails to open it rather
    // than reading a partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
        return {};
    return path;
}

// Totals 205000 + 2050 = 207050 bytes, the value the RAR3 rows expect.
const QStringList Rar3SetFiles { u"vols/"_s, u"vols/bigfile.txt 205000 509ad74c"_s,
    u"vols/smallfile.txt 2050 d08a1f86"_s };
// 307200 + 32 = 307232 bytes, the total of both span rows.
const QStringList SpanFiles { u"big.bin 307200 b636b011"_s, u"small.txt 32 0ec62fdc"_s };

// entriesN.rar: n001.txt ... each holding its base name and a line feed.
QStringList entriesFiles(int count)
{
    QStringList files;
    for (int i = 1; i <= count; ++i) {
        const QString base = u"n%1"_s.arg(i, 3, 10, QChar(u'0'));
        files << fileLine(base + u".txt"_s, base.toLatin1() + '\n');
    }
    return files;
}

} // namespace

class TestRarDriver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives an archive relative to DataDir, its expected snapshot and the byte total the
    // job should report.
    void setsAreExtractedByteExact_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<qulonglong>("total");
        QTest::newRow("RAR3 .rar .r00 .r01") << u"rar3/rar3-old.rar"_s << Rar3SetFiles << 207050ull;
        QTest::newRow("RAR3 .001 .002 .003") << u"rar3/name.001"_s << Rar3SetFiles << 207050ull;
        QTest::newRow("RAR3 .partN") << u"rar3/rar3-vols.part1.rar"_s << Rar3SetFiles << 207050ull;
        QTest::newRow("RAR5 3 volumes") << u"rar5/span3.part1.rar"_s << SpanFiles << 307232ull;
        QTest::newRow("RAR5 11 volumes") << u"rar5/span11.part01.rar"_s << SpanFiles << 307232ull;
        // Byte total 42 + 35 + 8960 + 36 = 9073; folders count nothing.
        QTest::newRow("nested UTF-8 names")
            << u"rar5/nested-utf8.rar"_s
            << QStringList { u"top/"_s, u"top/level1/"_s,
                   u"top/level1/R\u00e9sum\u00e9 \u2013 na\u00efve \u65e5\u672c\u8a9e.txt 42 69874913"_s,
                   u"top/level1/file with spaces.txt 35 2151bf8f"_s, u"top/level1/level2/"_s,
                   u"top/level1/level2/level3/"_s,
                   u"top/level1/level2/level3/deep.txt 8960 21f4b0aa"_s,
                   u"top/readme.txt 36 18fe188f"_s }
            << 9073ull;
        QTest::newRow("empty files and folder") << u"rar5/empty-files.rar"_s
                                                << QStringList { u"empty-a.txt 0 00000000"_s,
                                                       u"empty-b.dat 0 00000000"_s, u"emptydir/"_s }
                                                << 0ull;
        QTest::newRow("100 entries") << u"rar5/entries100.rar"_s << entriesFiles(100) << 500ull;
        QTest::newRow("101 entries") << u"rar5/entries101.rar"_s << entriesFiles(101) << 505ull;
    }
    // Beyond the files on disk, both counters must equal the total, the log must be empty and
    // percents must end at 100.
    void setsAreExtractedByteExact()
    {
        QFETCH(QString, archive);
        QFETCH(QStringList, files);
        QFETCH(qulonglong, total);
        Job job(DataDir + u'/' + archive);

        QCOMPARE(job.run(), DriverOutcome::Succeeded);
        // snapshot returns a sorted list, so the expected one is sorted too.
        files.sort();
        QCOMPARE(snapshot(job.destination), files);
        QCOMPARE(job.fake.job.totalBytes.load(), total);
        QCOMPARE(job.fake.job.doneBytes.load(), total);
        QCOMPARE(job.fake.log.entries(), QStringList());
        const QList<int> percents = job.fake.events.percents;
        QVERIFY(!percents.isEmpty());
        QCOMPARE(percents.last(), 100);
        // is_sorted accepts repeated percents but fails on any drop.
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    }

    void longNonAsciiArchivePathsOpen()
    {
        // Well past the 260 characters of the library's narrow structures.
        QTemporaryDir sets;
        QString folder = sets.filePath(u"\u00c4rchive \u65e5\u672c"_s);
        // Each step adds 26 characters until the path reaches at least 400.
        while (folder.size() < 400)
            folder += u"/a folder with a long name"_s;
        QVERIFY(QDir().mkpath(folder));
        // All three volumes are copied, so only the path length differs from the plain span row.
        for (const QString &part :
            { u"span3.part1.rar"_s, u"span3.part2.rar"_s, u"span3.part3.rar"_s })
            QVERIFY(QFile::copy(DataDir + u"/rar5/"_s + part, folder + u'/' + part));
        Job job(folder + u"/span3.part1.rar"_s);

        QCOMPARE(job.run(), DriverOutcome::Succeeded);
        QCOMPARE(snapshot(job.destination), SpanFiles);
    }

    void filesKeepTimeAndPermissionBits()
    {
        Job job(DataDir + u"/rar5/nested-utf8.rar"_s);
        QCOMPARE(job.run(), DriverOutcome::Succeeded);
        const struct stat info = statOf(job.destination + u"/top/readme.txt"_s);
        // The fixture's time must survive extraction to the second.
        QCOMPARE(qint64(info.st_mtim.tv_sec), qint64(Jan2024));
        QCOMPARE(info.st_mode & 07777, mode_t(0644));
    }

    // 0107755 carries the setuid, setgid and sticky bits on top of 0755; only 0755 may remain,
    // while plain 0640 passes unchanged.
    void setuidSetgidAndStickyAreDropped()
    {
        QTemporaryDir sets;
        Job job(writeRar5(sets.filePath(u"modes.rar"_s),
            { storedFile("tool", "#!/bin/sh\n", 0107755), storedFile("plain", "x", 0100640) }));
        QCOMPARE(job.run(), DriverOutcome::Succeeded);
        QCOMPARE(statOf(job.destination + u"/tool"_s).st_mode & 07777, mode_t(0755));
        QCOMPARE(statOf(job.destination + u"/plain"_s).st_mode & 07777, mode_t(0640));
    }

    // listed are passwords known before the run, typed are answers given one per question;
    // questions is how many times the user must be asked.
    void passwords_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("failureLine"); // %1: the archive; empty when it succeeds

        struct Fixture
        {
            const char *tag;
            QString archive;
            QString password;
            QStringList files;
            QString failureLine;
        };
        const QStringList secrets { u"secret-data.bin 4096 e57919bf"_s,
            u"secret.txt 34 84dbf7ab"_s };
        const QStringList stests { u"stest1.txt 2048 c5b7e6a2"_s, u"stest2.txt 2048 c5b7e6a2"_s };
        const QString openFailure = errorEntry(u"Was unable to open archive: %1"_s, Black);
        // Data-encrypted archives open and fail on their first file; header-encrypted ones cannot
        // even be opened; the RAR3 fixture reports a broken file header instead.
        const Fixture fixtures[] = {
            { "RAR5 data", u"rar5/password.rar"_s, u"tarvo-pw"_s, secrets,
                errorEntry(u"%1 contained error with file secret.txt"_s, FileErrorColour) },
            { "RAR5 headers", u"rar5/header-password.rar"_s, u"tarvo-pw"_s, secrets, openFailure },
            { "RAR5 data (rarfile)", u"rar3/rar5-psw.rar"_s, u"password"_s, stests,
                errorEntry(u"%1 contained error with file stest1.txt"_s, FileErrorColour) },
            { "RAR5 headers (rarfile)", u"rar3/rar5-hpsw.rar"_s, u"password"_s, stests,
                openFailure },
            { "RAR3 headers", u"rar3/rar3-comment-hpsw.rar"_s, u"password"_s,
                { u"file1.txt 0 00000000"_s, u"file2.txt 0 00000000"_s },
                errorEntry(u"%1 has the fileheader broken"_s, Black) },
        };
        for (const Fixture &f : fixtures) {
            // Row names read "tag: scenario", for example "RAR5 headers: listed".
            const auto row = [&](const char *scenario) -> QTestData & {
                return QTest::addRow("%s: %s", f.tag, scenario);
            };
            // A right listed password, even after a wrong one, needs no question; each typed
            // answer costs one, and giving none still costs the one unanswered question.
            row("listed") << f.archive << QStringList { f.password } << QStringList() << f.files
                          << 0 << QString();
            row("wrong, then right listed") << f.archive << QStringList { u"wrong"_s, f.password }
                                            << QStringList() << f.files << 0 << QString();
            row("wrong listed, right typed")
                << f.archive << QStringList { u"wrong"_s } << QStringList { f.password } << f.files
                << 1 << QString();
            row("wrong typed, then right typed")
                << f.archive << QStringList() << QStringList { u"wrong"_s, f.password } << f.files
                << 2 << QString();
            row("nobody gives one") << f.archive << QStringList() << QStringList() << QStringList()
                                    << 1 << f.failureLine;
        }
    }
    void passwords()
    {
        QFETCH(QString, archive);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, files);
        QFETCH(int, questions);
        QFETCH(QString, failureLine);
        const QString path = DataDir + u'/' + archive;
        Job job(path, listed, typed);

        const DriverOutcome outcome = job.run();
        QCOMPARE(job.fake.user.questions, questions);
        // An empty failureLine marks a success row: nothing logged, files byte-exact, and done
        // equal to total.
        if (failureLine.isEmpty()) {
            QCOMPARE(outcome, DriverOutcome::Succeeded);
            QCOMPARE(job.fake.log.entries(), QStringList());
            QCOMPARE(snapshot(job.destination), files);
            QCOMPARE(job.fake.job.doneBytes.load(), job.fake.job.totalBytes.load());
            return;
        }
        QCOMPARE(outcome, DriverOutcome::Failed);
        // Exactly two lines: the closed-dialog message, then the fixture's line with %1 replaced
        // by the full archive path.
        QCOMPARE(job.fake.log.entries(),
            QStringList(
                { errorEntry(u"Closed or timed out password dialog, failed unpacking..."_s, Black),
                    failureLine.arg(path) }));
    }

    void missingVolumeFailsTheJob()
    {
        QTemporaryDir sets;
        // Part 2 is left out, so the set breaks in the middle of big.bin.
        for (const QString &part : { u"span3.part1.rar"_s, u"span3.part3.rar"_s })
            QVERIFY(QFile::copy(DataDir + u"/rar5/"_s + part, sets.filePath(part)));
        const QString archive = sets.filePath(u"span3.part1.rar"_s);
        Job job(archive);

        QCOMPARE(job.run(), DriverOutcome::Failed);
        const QStringList entries = job.fake.log.entries();
        // QVERIFY2 prints the whole log on failure; both the missing volume and the entry it cut
        // must be named.
        QVERIFY2(entries.contains(errorEntry(u"Missing archive: "_s
                         + sets.filePath(u"span3.part2.rar"_s) + u" please check"_s,
                     Black)),
            qPrintable(entries.join(u'\n')));
        QVERIFY2(entries.contains(errorEntry(
                     archive + u" contained error with file big.bin"_s, FileErrorColour)),
            qPrintable(entries.join(u'\n')));
    }

    // The destination is the archive's own folder: an entry named like a
    // volume of the set, or leading to one by a hard link, would replace it
    // while the set is read.
    void entriesNeverReplaceAVolume_data()
    {
        QTest::addColumn<QString>("archive");
        // Single-volume rows pass 0 KiB; the 100 KiB row together with the 150000-byte big.bin
        // forces exactly two volumes.
        QTest::addColumn<QStringList>("entries"); // the first replaces a volume
        QTest::addColumn<int>("volumeKiB");
        QTest::addColumn<QString>("hardLink"); // to the archive, made beside it

        QTest::newRow("named like the archive")
            << u"t.rar"_s << QStringList { u"t.rar"_s, u"keep.txt"_s } << 0 << QString();
        QTest::newRow("named like a later volume")
            << u"m.rar"_s << QStringList { u"m.part2.rar"_s, u"keep.txt"_s, u"big.bin"_s } << 100
            << QString();
        QTest::newRow("a hard link to the archive")
            << u"t.rar"_s << QStringList { u"copy.bin"_s, u"keep.txt"_s } << 0 << u"copy.bin"_s;
    }
    void entriesNeverReplaceAVolume()
    {
        QFETCH(QString, archive);
        QFETCH(QStringList, entries);
        QFETCH(int, volumeKiB);
        QFETCH(QString, hardLink);
        // These archives need a real volume set and names chosen here, so the rar program builds
        // them.
        if (RarTool::program().isEmpty())
            QSKIP("the rar program is not installed; it makes this test's archives");
        QTemporaryDir source;
        QTemporaryDir folder;
        QList<std::pair<QString, QByteArray>> files;
        for (const QString &entry : entries)
            files.append(
                { entry, entry == u"big.bin"_s ? RarTool::noise(150000) : entry.toUtf8() + '\n' });
        QVERIFY(RarTool::writeFiles(source.path(), files));
        QVERIFY(RarTool::makeArchive(folder.filePath(archive), source.path(), entries, volumeKiB));
        // Volumes come sorted by name, and the first one is the one the job opens.
        const QStringList volumes = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(volumes.size(), volumeKiB > 0 ? 2 : 1);
        // The hard link is made after the archive, so an entry with this name would write through
        // a second name onto the archive's data.
        if (!hardLink.isEmpty())
            QCOMPARE(::link(QFile::encodeName(folder.filePath(volumes.first())).constData(),
                         QFile::encodeName(folder.filePath(hardLink)).constData()),
                0);
        // The snapshot before the run holds the volumes and the hard link, which must all stay
        // unchanged.
        const QStringList before = snapshot(folder.path());

        // The destination is the archive's own folder, unlike Job which unpacks into "out".
        FakeJob job(folder.filePath(volumes.first()), folder.path());
        QCOMPARE(RunRarDriver(job.context), DriverOutcome::Failed);

        QStringList expected = before;
        // Every entry except the first must still be extracted with its source contents, even
        // though the job ends Failed.
        for (const QString &entry : entries.sliced(1)) {
            QFile file(source.filePath(entry));
            QVERIFY(file.open(QIODevice::ReadOnly));
            expected << fileLine(entry, file.readAll());
        }
        expected.sort();
        QCOMPARE(snapshot(folder.path()), expected);
        QCOMPARE(job.log.entries(),
            QStringList { errorEntry(
                entries.first() + u" would overwrite the archive being extracted, refused"_s,
                FileErrorColour) });
        QVERIFY(job.events.offers.isEmpty()); // never written, so never queued
    }

    void damagedDataFailsNamingTheFile()
    {
        const QString archive = DataDir + u"/rar5/nested-utf8-damaged.rar"_s;
        // The fixture damages deep.txt, so readme.txt, extracted earlier, must still be on disk.
        Job job(archive);

        QCOMPARE(job.run(), DriverOutcome::Failed);
        QCOMPARE(job.fake.log.entries(),
            QStringList { errorEntry(
                archive + u" contained error with file top/level1/level2/level3/deep.txt"_s,
                FileErrorColour) });
        // What came before the damage is intact.
        QVERIFY(snapshot(job.destination).contains(u"top/readme.txt 36 18fe188f"_s));
    }

    // Each row lists the link entries to be refused and the listing that must remain.
    void linksOutOfTheDestinationAreRefused_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("files");
        // With the link "up" refused, the later up/pwned.txt is written into a plain folder "up"
        // inside the destination.
        QTest::newRow("RAR5 up -> .. then up/pwned.txt")
            << DataDir + u"/rar3/rar5-evil-symlink-traversal.rar"_s << QStringList { u"up"_s }
            << QStringList { u"up/"_s, u"up/pwned.txt 23 c0327d47"_s };
        // Only random_link is refused; data_link, pointing inside, is kept as a link.
        QTest::newRow("RAR3 Unix links")
            << DataDir + u"/rar3/rar3-symlink-unix.rar"_s << QStringList { u"random_link"_s }
            << QStringList { u"data.txt 5 e6c1c582"_s, u"data_link -> data.txt"_s };
    }
    void linksOutOfTheDestinationAreRefused()
    {
        QFETCH(QString, archive);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, files);
        Job job(archive);

        QCOMPARE(job.run(), DriverOutcome::Failed);
        QStringList expected;
        for (const QString &name : refused)
            expected << errorEntry(
                archive + u" contains a file that would land outside the destination: "_s + name,
                FileErrorColour);
        QCOMPARE(job.fake.log.entries(), expected);
        QCOMPARE(snapshot(job.destination), files);
        // Nothing may appear beside "out", so no entry reached the folder above the destination.
        QCOMPARE(job.besideDestination(), QStringList { u"out"_s });
    }

    void namesThatClimbOutAreRefused()
    {
        QTemporaryDir sets;
        // The third name climbs out only once ".." is resolved past the "a" folder.
        const QString archive = writeRar5(sets.filePath(u"slip.rar"_s),
            { storedFile("../evil.txt", "evil\n"), storedFile("/abs/evil.txt", "abs\n"),
                storedFile("a/../../evil2.txt", "evil2\n"), storedFile("good.txt", "good\n") });
        Job job(archive);

        QCOMPARE(job.run(), DriverOutcome::Failed);
        QStringList expected;
        for (const QString &name : { u"../evil.txt"_s, u"/abs/evil.txt"_s, u"a/../../evil2.txt"_s })
            expected << errorEntry(
                archive + u" contains a file that would land outside the destination: "_s + name,
                FileErrorColour);
        QCOMPARE(job.fake.log.entries(), expected);
        // The entries after a refused one are still extracted.
        QCOMPARE(snapshot(job.destination), QStringList { fileLine(u"good.txt"_s, "good\n") });
        QCOMPARE(job.besideDestination(), QStringList { u"out"_s });
        // The absolute name must not have been created from the filesystem root either.
        QVERIFY(!QFileInfo::exists(u"/abs/evil.txt"_s));
    }

    void windowsLinksHardLinksAndCopies()
    {
        QTemporaryDir sets;
        // A Windows link with a backslash target, a hard link and a copy, each pointing at files
        // extracted before them.
        Job job(writeRar5(sets.filePath(u"links.rar"_s),
            { storedFile("good.txt", "good\n"), storedFile("sub/file.txt", "file\n"),
                redirection("win", 2, "sub\\file.txt"), redirection("hard", 4, "good.txt"),
                redirection("copy", 5, "good.txt") }));

        QCOMPARE(job.run(), DriverOutcome::Succeeded);
        QCOMPARE(job.fake.log.entries(), QStringList());
        // The Windows target is stored with a forward slash, and hard and copy hold good.txt's
        // bytes.
        QCOMPARE(snapshot(job.destination),
            QStringList({ fileLine(u"copy"_s, "good\n"), fileLine(u"good.txt"_s, "good\n"),
                fileLine(u"hard"_s, "good\n"), u"sub/"_s, fileLine(u"sub/file.txt"_s, "file\n"),
                u"win -> sub/file.txt"_s }));
        const struct stat good = statOf(job.destination + u"/good.txt"_s);
        // A hard link shares good.txt's inode, while a copy is a separate file.
        QCOMPARE(statOf(job.destination + u"/hard"_s).st_ino, good.st_ino);
        QVERIFY(statOf(job.destination + u"/copy"_s).st_ino != good.st_ino);
    }

    // Each row pairs a redirection kind with a target that is absolute or climbs out of the
    // destination.
    void unsafeLinkEntriesAreRefused_data()
    {
        QTest::addColumn<int>("redirect");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("Unix link, absolute") << 1 << QByteArray("/etc/passwd");
        QTest::newRow("Windows link, climbs out") << 2 << QByteArray("..\\..\\x");
        QTest::newRow("junction, absolute") << 3 << QByteArray("\\??\\C:\\Windows");
        QTest::newRow("hard link, climbs out") << 4 << QByteArray("../outside.txt");
        QTest::newRow("hard link, absolute") << 4 << QByteArray("/etc/passwd");
        QTest::newRow("copy, climbs out") << 5 << QByteArray("../outside.txt");
    }
    void unsafeLinkEntriesAreRefused()
    {
        QFETCH(int, redirect);
        QFETCH(QByteArray, target);
        QTemporaryDir sets;
        const QString archive = writeRar5(sets.filePath(u"evil.rar"_s),
            { storedFile("good.txt", "good\n"), redirection("link", redirect, target) });
        Job job(archive);
        // outside.txt exists beside "out", so a climbing hard link or copy would find a real
        // target; afterwards it must be unchanged and alone beside "out".
        QVERIFY(QFile(job.folder.filePath(u"outside.txt"_s)).open(QIODevice::WriteOnly));

        QCOMPARE(job.run(), DriverOutcome::Failed);
        QCOMPARE(job.fake.log.entries(),
            QStringList { errorEntry(
                archive + u" contains a file that would land outside the destination: link"_s,
                FileErrorColour) });
        QCOMPARE(snapshot(job.destination), QStringList { fileLine(u"good.txt"_s, "good\n") });
        QCOMPARE(job.besideDestination(), QStringList({ u"out"_s, u"outside.txt"_s }));
    }

    void copiesNeverReadThroughALink()
    {
        QTemporaryDir sets;
        Job job(writeRar5(
            sets.filePath(u"copy.rar"_s), { redirection("copy", 5, "planted/secret.txt") }));
        // A link the user left in the destination, to a file outside it.
        QFile secret(job.folder.filePath(u"secret.txt"_s));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("secret\n");
        secret.close();
        // The destination is made ahead of the run so the planted link can sit inside it and point
        // to the job folder.
        QVERIFY(QDir().mkpath(job.destination));
        QVERIFY(QFile::link(job.folder.path(), job.destination + u"/planted"_s));

        // Copying planted/secret.txt would read through the link to the secret file; the run must
        // fail with one error and create no copy.
        QCOMPARE(job.run(), DriverOutcome::Failed);
        QVERIFY(!QFileInfo::exists(job.destination + u"/copy"_s));
        QCOMPARE(job.fake.log.errors().size(), 1);
    }

    void damagedEntryIsLoggedWithControlCharactersReplaced()
    {
        if (RarTool::program().isEmpty())
            QSKIP("the rar program is not installed; it makes this test's archives");
        // The name holds an escape sequence and a line feed, both control characters.
        const QString name = u"a\x1b[31mb\nc.txt"_s;
        const QByteArray content = "content the test damages\n";
        QTemporaryDir source;
        QTemporaryDir sets;
        const QString archive = sets.filePath(u"names.rar"_s);
        QVERIFY(RarTool::writeFiles(source.path(), { { name, content } }));
        QVERIFY(RarTool::makeArchive(archive, source.path(), { name }));
        // Stored data: one changed byte fails the entry's CRC.
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The entry is stored, so its content appears verbatim in the archive and one byte can be
        // changed in place.
        const qsizetype at = bytes.indexOf(content);
        QVERIFY(at >= 0);
        bytes[at] = 'C';
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
        file.close();
        Job job(archive);

        QCOMPARE(job.run(), DriverOutcome::Failed);
        // Each control character shows up as '?' in the logged name.
        QCOMPARE(job.fake.log.entries(),
            QStringList { errorEntry(
                archive + u" contained error with file a?[31mb?c.txt"_s, FileErrorColour) });
    }

    void archivesInsideAreOfferedBeforeTheyAreWritten_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QStringList>("offered"); // relative to the destination
        // Every name that looks like an archive; the queue decides which of
        // them really open a set.
        QTest::newRow("on") << 1
                            << QStringList { u"inner.rar"_s, u"inner.part2.rar"_s, u"pack.zip"_s,
                                   u"notes.rar.txt"_s, u"sub/extra.rar"_s };
        // With the setting off, nothing is offered at all.
        QTest::newRow("off") << 0 << QStringList();
    }
    void archivesInsideAreOfferedBeforeTheyAreWritten()
    {
        QFETCH(int, setting);
        QFETCH(QStringList, offered);
        Job job(DataDir + u"/rar5/inner-archives.rar"_s);
        // The setting is written to the fake settings before the run, which reads it there.
        Settings::AddArchivesInArchives.write(job.fake.settings, setting);
        QStringList presentWhenOffered;
        // Records any offered path already on disk; the empty result shows every offer comes
        // before its file is written.
        job.fake.events.onOffer = [&](const QString &path) {
            if (QFileInfo::exists(path))
                presentWhenOffered << path;
        };

        QCOMPARE(job.run(), DriverOutcome::Succeeded);
        QStringList expected;
        for (const QString &name : offered)
            expected << job.destination + u'/' + name;
        // Offers are compared in order and as absolute paths under the destination.
        QCOMPARE(job.fake.events.offers, expected);
        QCOMPARE(presentWhenOffered, QStringList());
        QCOMPARE(snapshot(job.destination),
            QStringList({ u"inner.part2.rar 69 424203a9"_s, u"inner.rar 88 93482c6b"_s,
                u"notes.rar.txt 44 9a667b24"_s, u"pack.zip 140 69ae4464"_s, u"sub/"_s,
                u"sub/extra.rar 92 b50d648d"_s }));
    }

    void abortBeforeTheStartWritesNothing()
    {
        Job job(DataDir + u"/rar5/span3.part1.rar"_s);
        // Abort is set before the run starts, so the driver must stop before creating even "out".
        job.fake.job.abort = true;

        QCOMPARE(job.run(), DriverOutcome::Aborted);
        QCOMPARE(job.fake.log.entries(), QStringList());
        QCOMPARE(job.besideDestination(), QStringList());
    }

    void abortStopsWithinOneDataBlock()
    {
        Job job(DataDir + u"/rar5/zeros-700mib.rar"_s);
        // Abort is requested on the first progress call, from inside the run.
        job.fake.events.onProgress = [&](int) { job.fake.job.abort = true; };

        QCOMPARE(job.run(), DriverOutcome::Aborted);
        // 734003200 bytes is 700 MiB; stopping within one data block keeps done below a tenth of
        // it, 73400320 bytes.
        QCOMPARE(job.fake.job.totalBytes.load(), 734003200ull);
        const quint64 done = job.fake.job.doneBytes.load();
        QVERIFY(done > 0);
        QVERIFY2(done < job.fake.job.totalBytes.load() / 10, qPrintable(QString::number(done)));
        QCOMPARE(job.fake.log.entries(), QStringList());
    }

    void fullDiskFailsWithTheSystemsReason()
    {
        Job job(DataDir + u"/rar5/span3.part1.rar"_s);
        qint64 room = 100000;
        // The write hook lets 100000 bytes through, possibly as a short write, and then fails
        // every call with ENOSPC.
        job.fake.context.writer = [&room](int fd, const void *data, size_t size) -> ssize_t {
            if (room <= 0) {
                errno = ENOSPC;
                return -1;
            }
            const ssize_t written = ::write(fd, data, std::min(size, size_t(room)));
            if (written > 0)
                room -= written;
            return written;
        };

        QCOMPARE(job.run(), DriverOutcome::Failed);
        const QStringList errors = job.fake.log.errors();
        QCOMPARE(errors.size(), 1);
        // The message must carry the system's text for ENOSPC and the entry being written,
        // big.bin.
        QVERIFY2(errors.first().contains(u"No space left on device"_s), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(u"big.bin"_s), qPrintable(errors.first()));
    }

    void pauseHoldsTheJobUntilResumed()
    {
        Job job(DataDir + u"/rar5/span3.part1.rar"_s);
        bool pausedOnce = false;
        // std::exchange returns the old flag, so only the first progress call pauses.
        job.fake.events.onProgress = [&](int) {
            if (!std::exchange(pausedOnce, true))
                job.fake.pause.setPaused(true);
        };
        // Starts as Failed, so a worker that never assigns shows up as a failure.
        DriverOutcome outcome = DriverOutcome::Failed;
        std::unique_ptr<QThread> worker(QThread::create([&] { outcome = job.run(); }));
        worker->start();

        // QTRY_VERIFY keeps the event loop turning until the worker has paused.
        QTRY_VERIFY(job.fake.pause.isPaused());
        const quint64 done = job.fake.job.doneBytes.load();
        QTest::qWait(300);
        // No bytes may be written during the 300 ms while paused, and the worker must still be
        // running.
        QCOMPARE(job.fake.job.doneBytes.load(), done);
        QVERIFY(worker->isRunning());

        job.fake.pause.setPaused(false);
        // After resuming the job must finish and yield the complete, byte-exact set.
        QVERIFY(worker->wait());
        QCOMPARE(outcome, DriverOutcome::Succeeded);
        QCOMPARE(snapshot(job.destination), SpanFiles);
    }
};

// A QCoreApplication without GUI runs the tests; the moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_GUILESS_MAIN(TestRarDriver)
#include "tst_rardriver.moc"
