/*
 * Tests ZipLayer::List and ZipLayer::Extract directly. The archives come from fixtures, from
 * hand-written bytes, or from libzip builds patched at fixed header offsets. Each test checks the
 * return code, the bytes and metadata written under parent/dest, and what the layer reported
 * through its callbacks. Recorder supplies those callbacks: it records serviced files and
 * messages, answers password questions from a script, can make a checkpoint or the service call
 * stop the run, and can pass on a writer that fails. Files are checked by size and by a CRC
 * computed here, independent of the layer's own checking.
 */
#include "extract/zip/ZipLayer.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Tests assume the layer works in pieces of this many bytes; checkpointStops expects at most one
// piece written per checkpoint passed.
constexpr qsizetype PieceSize = 128 * 1024;

QString fixture(const QString &name)
{
    return QStringLiteral(TARVO_TEST_DATA "/zip/") + name;
}

// Plain bitwise CRC-32, independent of the code under test.
QString crcOf(const QByteArray &data)
{
    // Starts from all ones and inverts at the end, as CRC-32 does.
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        // For each bit, shift right and XOR in the polynomial only if the bit shifted out was 1:
        // 0u - 1 is all ones and 0u - 0 is zero, so the mask selects without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // Lower-case hex padded to eight digits, the form used in the Expected tables; for example
    // 0x0d2d2a0a keeps its leading zero as "0d2d2a0a".
    return QString::number(~crc, 16).rightJustified(8, u'0');
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so a size or content comparison fails instead
    // of the test crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // QVERIFY and QCOMPARE return only from this helper, so after a failure here the calling test
    // carries on until its own checks fail.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

// Every path below root, relative, links not followed; folders end with '/'.
QStringList treeOf(const QString &root)
{
    QStringList paths;
    // Hidden and system entries are included so nothing written is missed; NoDotAndDotDot keeps
    // "." and ".." out. The iterator is not told to follow links, so a linked folder is listed but
    // not entered.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // A link to a folder gets no trailing '/', so listings tell links apart from real folders.
        const bool folder = info.isDir() && !info.isSymLink();
        paths << QDir(root).relativeFilePath(info.filePath()) + (folder ? u"/"_s : QString());
    }
    // Sorted so comparisons do not depend on the order the file system returns.
    paths.sort();
    return paths;
}

bool isLink(const QString &path)
{
    // lstat reports the entry itself, so a link is seen as a link even when its target is missing.
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Compressible text mixed with noise, so deflate makes both kinds of blocks.
QByteArray sampleData(qsizetype size)
{
    QByteArray data;
    data.reserve(size + 64);
    // Fixed seed, so the data is the same on every run.
    quint32 state = 12345;
    while (data.size() < size) {
        // Alternates in 4096-byte stretches: even stretches get repeated text, odd stretches get
        // pseudo-random bytes.
        if ((data.size() / 4096) % 2 == 0) {
            data += "a line of rather repetitive text, ";
        } else {
            // Advances the generator once per noise byte and keeps its top eight bits.
            state = state * 1664525u + 1013904223u;
            data += char(state >> 24);
        }
    }
    // Appending text can overshoot the size by less than one line of 34 characters, which the
    // extra 64 reserved bytes cover; the result is then cut to the exact size.
    data.truncate(size);
    return data;
}

// The callbacks, recording what the layer reports and answering from a script.
struct Recorder
{
    QStringList passwords; // answered in order; nothing once used up
    int passwordQuestions = 0;
    QStringList messages;
    // Each serviced file's path and size, in call order.
    QList<std::pair<QString, quint64>> serviced;
    // Returned from every service call; a non-zero value makes Extract return Stopped, as
    // serviceStops shows.
    int serviceResult = 0;
    int checkpoints = 0;
    // The checkpoint whose running number equals this returns false; -1 never matches, since
    // counting starts at 1.
    int falseAtCheckpoint = -1;
    // Passed on into the callbacks as it is; tests set it to make writes fail or to act during a
    // write.
    SafeDestination::Writer writer;

    // The lambdas capture this, so the Recorder must outlive every List or Extract call that uses
    // the callbacks; each test keeps it on its stack for the whole call.
    ZipLayer::Callbacks callbacks()
    {
        ZipLayer::Callbacks result;
        result.service = [this](const QString &path, quint64 size) {
            serviced.append({ path, size });
            return serviceResult;
        };
        // The path argument is ignored. Each question takes the next scripted answer, and once the
        // list is empty it answers with no password.
        result.password = [this](const QString &) -> std::optional<QString> {
            ++passwordQuestions;
            if (passwords.isEmpty())
                return std::nullopt;
            return passwords.takeFirst();
        };
        // Counts every call, including the one that returns false.
        result.checkpoint = [this] { return ++checkpoints != falseAtCheckpoint; };
        result.message = [this](const QString &line) { messages << line; };
        result.writer = writer;
        return result;
    }

    // Matches part of any line, so tests check a reason or a name without spelling out whole
    // messages.
    bool told(const QString &part) const
    {
        return std::any_of(messages.cbegin(), messages.cend(),
            [&](const QString &line) { return line.contains(part); });
    }
};

// Writes ZIPs of special shapes with libzip.
class ZipBuilder
{
public:
    explicit ZipBuilder(const QString &path)
    {
        int error = 0;
        // If opening fails, m_zip stays null and finish reports false.
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    }
    ~ZipBuilder()
    {
        // Discards an archive that finish did not close, so nothing half-built is written when a
        // test stops early.
        if (m_zip)
            zip_discard(m_zip);
    }
    Q_DISABLE_COPY_MOVE(ZipBuilder)

    zip_int64_t addFile(
        const QByteArray &name, const QByteArray &data, zip_int32_t method = ZIP_CM_DEFLATE)
    {
        // The buffer source only points at the bytes until zip_close reads them, so a copy is kept
        // in a std::list, whose elements keep their address as more are added.
        const QByteArray &kept = m_data.emplace_back(data);
        zip_source_t *source = zip_source_buffer(m_zip, kept.constData(), kept.size(), 0);
        // ZIP_FL_ENC_RAW stores the name bytes unchanged, so backslashes, ".." parts and raw UTF-8
        // reach the archive exactly as given.
        const zip_int64_t index = zip_file_add(m_zip, name.constData(), source, ZIP_FL_ENC_RAW);
        // Method per entry; ZIP_CM_STORE keeps the data uncompressed, which the header-patching
        // tests use to change fields without touching the payload.
        zip_set_file_compression(m_zip, zip_uint64_t(index), method, 0);
        return index;
    }
    void setUnixMode(zip_int64_t index, mode_t mode)
    {
        // Unix mode bits go in the upper 16 bits of the external attributes, and the host is
        // marked as Unix so readers take them as a mode.
        zip_file_set_external_attributes(
            m_zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(mode) << 16);
    }
    void addLink(const QByteArray &name, const QByteArray &target)
    {
        // A link is an entry whose data is the target text and whose mode carries the link type.
        setUnixMode(addFile(name, target, ZIP_CM_STORE), S_IFLNK | 0777);
    }
    void addDirectory(const QByteArray &name)
    {
        zip_dir_add(m_zip, name.constData(), ZIP_FL_ENC_RAW);
    }
    void setMtime(zip_int64_t index, time_t mtime)
    {
        zip_file_set_mtime(m_zip, zip_uint64_t(index), mtime, 0);
    }
    bool finish()
    {
        // zip_close writes the file; when it fails, the archive stays open and the destructor
        // discards it.
        if (!m_zip || zip_close(m_zip) != 0)
            return false;
        // Cleared so the destructor does not touch an archive that is already closed.
        m_zip = nullptr;
        return true;
    }

private:
    zip_t *m_zip = nullptr;
    std::list<QByteArray> m_data; // libzip reads them at zip_close
};

// Offsets in a one-entry archive as ZipBuilder writes it (local header first).
struct Layout
{
    // Start of the central directory record; -1 when the signature is not found.
    qsizetype central = -1;
    // Start of the entry's data, after the 30-byte local header, its name and its extra field.
    qsizetype data = -1;
    qsizetype compressedSize = 0;
};

Layout layoutOf(const QByteArray &zip)
{
    // Little-endian 16-bit read; quint8 first keeps bytes above 127 from sign-extending before the
    // shift. The name length is at 26 and the extra length at 28, so an 8-byte name with no extra
    // field puts the data at 30 + 8 = 38.
    auto u16 = [&](qsizetype at) { return qsizetype(quint8(zip[at]) | quint8(zip[at + 1]) << 8); };
    Layout layout;
    // With one entry, the last central signature is its only central record.
    layout.central = zip.lastIndexOf(QByteArray("PK\x01\x02"));
    layout.data = 30 + u16(26) + u16(28);
    // The compressed size is 32 bits, built from the halves at 18 and 20.
    layout.compressedSize = u16(18) | u16(20) << 16;
    return layout;
}

// Where the data of the index-th entry starts, walking the local headers
// (sizes in the headers, no data descriptors).
qsizetype dataOffsetOf(const QByteArray &zip, int index)
{
    auto u16 = [&](qsizetype at) { return qsizetype(quint8(zip[at]) | quint8(zip[at + 1]) << 8); };
    qsizetype header = 0;
    // Each step passes one entry: header, name and extra give the data start, and adding the
    // compressed size gives the next header. For index 1, entry 0's data starts at 30 plus its
    // name and extra lengths, and entry 1's header follows that data.
    for (;; --index) {
        const qsizetype data = header + 30 + u16(header + 26) + u16(header + 28);
        if (index == 0)
            return data;
        header = data + (u16(header + 18) | u16(header + 20) << 16);
    }
}

void patch(QByteArray *zip, qsizetype at, const QByteArray &bytes)
{
    // As many bytes are removed as inserted, so the archive keeps its size and every other offset.
    zip->replace(at, bytes.size(), bytes);
}

QByteArray le32(quint32 value)
{
    // Lowest byte first, as ZIP stores numbers.
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

// The smallest archive: an end record with no entries (libzip writes none).
const QByteArray EmptyZip = QByteArray("PK\x05\x06") + QByteArray(18, '\0');

// A wrong password that passes ZipCrypto's one-byte check for the first entry,
// so only the CRC can reveal it.
QByteArray passwordPassingCheckByte(const QString &archive)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    QByteArray found;
    // Stops at the first candidate found. About one candidate in 256 passes a one-byte check, so
    // 100000 tries almost surely find one; when the archive cannot be opened or nothing passes,
    // the result is empty, which the test rejects.
    for (int i = 0; zip && found.isEmpty() && i < 100000; ++i) {
        const QByteArray candidate = "not-it-" + QByteArray::number(i);
        // A returned handle means libzip accepted the check at open; the data is never read, so
        // its CRC is not tested here.
        if (zip_file_t *file = zip_fopen_index_encrypted(zip, 0, 0, candidate.constData())) {
            zip_fclose(file);
            found = candidate;
        }
    }
    if (zip)
        zip_discard(zip);
    return found;
}

// One expected file: path below the destination, byte count, and CRC in crcOf's format.
struct Expected
{
    QString path;
    qint64 size;
    QString crc;
};

// Files of plain.zip; their sizes add up to the listed total in listTotals.
const QList<Expected> PlainFiles = {
    { u"docs/readme.txt"_s, 440, u"2b13c99d"_s },
    { u"docs/level1/level2/deep.txt"_s, 4480, u"e3c63d85"_s },
    { u"sub/pack.zip"_s, 160, u"0d2d2a0a"_s },
};

// Entries of both encrypted fixtures, which open with the same password.
const QList<Expected> SecretFiles = {
    { u"secret.txt"_s, 34, u"84dbf7ab"_s },
    { u"secret-data.bin"_s, 4096, u"e57919bf"_s },
    { u"secret-notes.txt"_s, 2240, u"e7940a18"_s },
};

} // namespace

class TestZipLayer : public QObject
{
    Q_OBJECT

private:
    // Inputs live under work, apart from parent, so archives never show up in parent's tree.
    QString work(const QString &name) const { return m_tmp->filePath(u"work/"_s + name); }
    // The folder above the destination, watched for anything that lands beside or outside it.
    QString parent() const { return m_tmp->filePath(u"parent"_s); }
    QString dest() const { return m_tmp->filePath(u"parent/dest"_s); }
    QString inDest(const QString &relative) const { return dest() + u'/' + relative; }

    // contentOf returns empty for a missing file, so reading before the existence check is
    // harmless; the message names the missing path.
    void verifyFiles(const QList<Expected> &files)
    {
        for (const Expected &file : files) {
            const QByteArray data = contentOf(inDest(file.path));
            QVERIFY2(QFileInfo::exists(inDest(file.path)), qPrintable(file.path));
            QCOMPARE(data.size(), file.size);
            QCOMPARE(crcOf(data), file.crc);
        }
    }

    // Entries ending in '/' are real folders and are left out; links count as files here.
    QStringList regularFilesInDest() const
    {
        QStringList files;
        for (const QString &path : treeOf(dest())) {
            if (!path.endsWith(u'/'))
                files << path;
        }
        return files;
    }

    // Replaced in init, so each test and each data row starts with empty folders.
    std::optional<QTemporaryDir> m_tmp;

private Q_SLOTS:
    void init()
    {
        m_tmp.emplace();
        QVERIFY(m_tmp->isValid());
        // work and parent exist, dest does not, so tests can see whether Extract creates it.
        QVERIFY(QDir(m_tmp->path()).mkpath(u"work"_s));
        QVERIFY(QDir(m_tmp->path()).mkpath(u"parent"_s));
    }

    void listTotals_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<quint64>("total");
        // Totals are sums of uncompressed sizes; the encrypted archives must list without any
        // password question.
        QTest::newRow("plain") << fixture(u"plain.zip"_s) << quint64(440 + 4480 + 160);
        QTest::newRow("zipcrypto, no password needed")
            << fixture(u"zipcrypto.zip"_s) << quint64(34 + 4096 + 2240);
        QTest::newRow("aes256, no password needed")
            << fixture(u"aes256.zip"_s) << quint64(34 + 4096 + 2240);
        QTest::newRow("zip-slip") << fixture(u"zip-slip.zip"_s) << quint64(37 + 31 + 24 + 34);
        QTest::newRow("symlink") << fixture(u"symlink.zip"_s) << quint64(44 + 11);
    }
    void listTotals()
    {
        QFETCH(QString, archive);
        QFETCH(quint64, total);
        Recorder recorder;
        // Starts at 1 to prove that List writes the total instead of leaving it alone.
        quint64 listed = 1;
        QCOMPARE(ZipLayer::List(archive, &listed, recorder.callbacks()), int(ZipLayer::Ok));
        QCOMPARE(listed, total);
        QCOMPARE(recorder.passwordQuestions, 0);
    }

    void unreadableArchives_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<int>("code");
        QTest::newRow("not a zip") << fixture(u"notzip.zip"_s) << int(ZipLayer::NoZip);
        QTest::newRow("cut in half") << fixture(u"truncated.zip"_s) << int(ZipLayer::NoZip);
        // Bare names refer to files the test makes in work; fixture paths contain '/'.
        QTest::newRow("empty file") << u"empty"_s << int(ZipLayer::NoZip);
        QTest::newRow("missing") << u"missing"_s << int(ZipLayer::NotFound);
        // A folder counts as not found, not as a bad ZIP.
        QTest::newRow("a folder") << u"folder"_s << int(ZipLayer::NotFound);
    }
    void unreadableArchives()
    {
        QFETCH(QString, archive);
        QFETCH(int, code);
        writeFile(work(u"empty"_s), {});
        QVERIFY(QDir().mkpath(work(u"folder"_s)));
        const QString path = archive.contains(u'/') ? archive : work(archive);
        Recorder recorder;
        // Every failure must leave the total at 0, not at the starting 1.
        quint64 total = 1;
        QCOMPARE(ZipLayer::List(path, &total, recorder.callbacks()), code);
        QCOMPARE(total, quint64(0));
        QCOMPARE(ZipLayer::Extract(path, dest(), recorder.callbacks()), code);
        QVERIFY2(!QFileInfo::exists(dest()), "the destination is made only for a readable archive");
        QVERIFY(recorder.serviced.isEmpty());
    }

    void emptyArchive()
    {
        // An end record alone is a valid ZIP with no entries.
        writeFile(work(u"empty.zip"_s), EmptyZip);
        Recorder recorder;
        quint64 total = 1;
        QCOMPARE(
            ZipLayer::List(work(u"empty.zip"_s), &total, recorder.callbacks()), int(ZipLayer::Ok));
        QCOMPARE(total, quint64(0));
        QCOMPARE(ZipLayer::Extract(work(u"empty.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Ok));
        // Extract creates the destination even when nothing goes into it.
        QVERIFY(QFileInfo(dest()).isDir());
        QVERIFY(treeOf(dest()).isEmpty());
    }

    void plainExtractsByteExact()
    {
        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(fixture(u"plain.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Ok));
        verifyFiles(PlainFiles);
        QCOMPARE(treeOf(dest()),
            QStringList({ u"docs/"_s, u"docs/level1/"_s, u"docs/level1/level2/"_s,
                u"docs/level1/level2/deep.txt"_s, u"docs/readme.txt"_s, u"sub/"_s,
                u"sub/pack.zip"_s }));
        // Service is called once per regular file, not per folder, with the full destination path
        // and the uncompressed size, in archive order.
        QList<std::pair<QString, quint64>> expected;
        for (const Expected &file : PlainFiles)
            expected.append({ inDest(file.path), quint64(file.size) });
        QCOMPARE(recorder.serviced, expected);
        QVERIFY(recorder.messages.isEmpty());
    }

    // Around the piece size, for the raw copy and the ISA-L inflate.
    void piecesByteExact_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<qsizetype>("size");
        for (const auto &[name, method] :
            { std::pair { "stored", ZIP_CM_STORE }, std::pair { "deflated", ZIP_CM_DEFLATE } }) {
            // Sizes of 0 bytes, 1 byte, one piece, one piece plus one byte, and eight pieces plus
            // 17, each both stored and deflated.
            for (const qsizetype size :
                { qsizetype(0), qsizetype(1), PieceSize, PieceSize + 1, 8 * PieceSize + 17 })
                QTest::addRow("%s %lld", name, qlonglong(size)) << int(method) << size;
        }
    }
    void piecesByteExact()
    {
        QFETCH(int, method);
        QFETCH(qsizetype, size);
        const QByteArray data = sampleData(size);
        ZipBuilder builder(work(u"pieces.zip"_s));
        builder.addFile("data.bin", data, method);
        // A second entry checks that reading the first one stops at the right place in the
        // archive.
        builder.addFile("after.txt", "the entry after\n", method);
        QVERIFY(builder.finish());

        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(work(u"pieces.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Ok));
        QCOMPARE(contentOf(inDest(u"data.bin"_s)), data);
        QCOMPARE(contentOf(inDest(u"after.txt"_s)), QByteArray("the entry after\n"));
        QCOMPARE(recorder.serviced.size(), 2);
        // Even a zero-byte entry is serviced, with size 0.
        QCOMPARE(recorder.serviced.first().second, quint64(size));
    }

    void damagedEntries_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("damage");
        for (const auto &[name, method] :
            { std::pair { "stored", ZIP_CM_STORE }, std::pair { "deflated", ZIP_CM_DEFLATE } }) {
            // Four kinds of damage: a wrong CRC, a size one byte too large or too small, or one
            // flipped byte of data.
            for (const char *damage : { "crc", "size larger", "size smaller", "data" })
                QTest::addRow("%s, %s", name, damage) << int(method) << QString::fromLatin1(damage);
        }
    }
    void damagedEntries()
    {
        QFETCH(int, method);
        QFETCH(QString, damage);
        ZipBuilder builder(work(u"damaged.zip"_s));
        // Three pieces of data, so damage can sit past the first piece.
        builder.addFile("data.bin", sampleData(3 * PieceSize), method);
        QVERIFY(builder.finish());
        QByteArray zip = contentOf(work(u"damaged.zip"_s));
        const Layout layout = layoutOf(zip);
        QVERIFY(layout.central > 0);
        if (damage == u"crc"_s) {
            const QByteArray wrong = le32(0xdeadbeef);
            // Offset 14 is the CRC in the local header and central + 16 the same field in the
            // central record. Both are patched so the headers agree with each other and only the
            // data disagrees.
            patch(&zip, 14, wrong);
            patch(&zip, layout.central + 16, wrong);
        } else if (damage.startsWith(u"size"_s)) {
            // 3 * PieceSize is the real uncompressed size; one more or one less goes into the
            // local field at 22 and the central field at central + 24.
            const QByteArray size = le32(3 * PieceSize + (damage.endsWith(u"larger"_s) ? 1 : -1));
            patch(&zip, 22, size);
            patch(&zip, layout.central + 24, size);
        } else {
            // Flipping every bit of one byte halfway through the compressed data damages both
            // stored and deflated entries.
            const qsizetype at = layout.data + layout.compressedSize / 2;
            zip[at] = char(~zip[at]);
        }
        writeFile(work(u"damaged.zip"_s), zip);

        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(work(u"damaged.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Error));
        // The message must name the damaged entry.
        QVERIFY2(recorder.told(u"data.bin"_s), qPrintable(recorder.messages.join(u'\n')));
        QVERIFY2(recorder.serviced.isEmpty(), "a damaged file is never reported as written");
    }

    void unsupportedEntries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("deflate64 compression") << u"method"_s;
        QTest::newRow("strong encryption") << u"encryption"_s;
    }
    void unsupportedEntries()
    {
        QFETCH(QString, kind);
        ZipBuilder builder(work(u"odd.zip"_s));
        // Stored, so only the patched method or flag fields make it unusual.
        builder.addFile("data.bin", "stored bytes", ZIP_CM_STORE);
        QVERIFY(builder.finish());
        QByteArray zip = contentOf(work(u"odd.zip"_s));
        const Layout layout = layoutOf(zip);
        if (kind == u"method"_s) {
            // The method field is at 8 in the local header and at central + 10 in the central
            // record; value 9 is what the row calls deflate64.
            patch(&zip, 8, QByteArray("\x09\x00", 2));
            patch(&zip, layout.central + 10, QByteArray("\x09\x00", 2));
        } else {
            // General purpose flags: encrypted (bit 0) with strong encryption (bit 6).
            patch(&zip, 6, QByteArray("\x41\x00", 2));
            // The same flag field in the central record, which starts 2 bytes later than in the
            // local header.
            patch(&zip, layout.central + 8, QByteArray("\x41\x00", 2));
        }
        writeFile(work(u"odd.zip"_s), zip);

        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(work(u"odd.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Unsupported));
        QVERIFY(recorder.told(u"data.bin"_s));
        // An unsupported entry is refused before any password question.
        QCOMPARE(recorder.passwordQuestions, 0);
        // No regular file may be written; folders do not count.
        QVERIFY(regularFilesInDest().isEmpty());
    }

    void encrypted_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("questions");
        for (const char *name : { "zipcrypto.zip", "aes256.zip" }) {
            const QString archive = fixture(QString::fromLatin1(name));
            QTest::addRow("%s, right password asked once", name)
                << archive << QStringList { u"tarvo-pw"_s } << int(ZipLayer::Ok) << 1;
            QTest::addRow("%s, wrong then right", name)
                << archive << QStringList { u"wrong"_s, u"tarvo-pw"_s } << int(ZipLayer::Ok) << 2;
            QTest::addRow("%s, no password", name)
                << archive << QStringList() << int(ZipLayer::BadPassword) << 1;
            QTest::addRow("%s, wrong then none", name)
                << archive << QStringList { u"wrong"_s } << int(ZipLayer::BadPassword) << 2;
        }
    }
    void encrypted()
    {
        QFETCH(QString, archive);
        QFETCH(QStringList, answers);
        QFETCH(int, code);
        QFETCH(int, questions);
        Recorder recorder;
        recorder.passwords = answers;
        // The layer asks again after each wrong answer and gives up when no answer comes.
        QCOMPARE(ZipLayer::Extract(archive, dest(), recorder.callbacks()), code);
        QCOMPARE(recorder.passwordQuestions, questions);
        if (code == ZipLayer::Ok)
            verifyFiles(SecretFiles);
        else
            QCOMPARE(regularFilesInDest(), QStringList());
    }

    // One wrong password in 256 passes ZipCrypto's check byte; the CRC must
    // catch it, and what it decrypted must not stay behind.
    void wrongPasswordCaughtByCrc_data()
    {
        QTest::addColumn<bool>("thenRight");
        QTest::newRow("then the right one") << true;
        QTest::newRow("then none") << false;
    }
    void wrongPasswordCaughtByCrc()
    {
        QFETCH(bool, thenRight);
        // Searches for a wrong password that libzip accepts for the first entry; the test needs
        // one to exist.
        const QByteArray slipping = passwordPassingCheckByte(fixture(u"zipcrypto.zip"_s));
        QVERIFY(!slipping.isEmpty());
        Recorder recorder;
        recorder.passwords << QString::fromLatin1(slipping);
        if (thenRight)
            recorder.passwords << u"tarvo-pw"_s;

        const int result
            = ZipLayer::Extract(fixture(u"zipcrypto.zip"_s), dest(), recorder.callbacks());
        // Two questions: the slipping password, then either the right one or no answer.
        QCOMPARE(recorder.passwordQuestions, 2);
        QVERIFY2(recorder.told(u"Wrong password for secret.txt"_s),
            qPrintable(recorder.messages.join(u'\n')));
        if (thenRight) {
            QCOMPARE(result, int(ZipLayer::Ok));
            verifyFiles(SecretFiles);
        } else {
            QCOMPARE(result, int(ZipLayer::BadPassword));
            // Whatever the wrong key decrypted must be removed and never serviced.
            QCOMPARE(regularFilesInDest(), QStringList());
            QVERIFY(recorder.serviced.isEmpty());
        }
    }

    // libzip 1.7 cannot check AE-2 entries itself; a damaged one must still fail.
    void damagedAesEntry_data()
    {
        QTest::addColumn<int>("damaged");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("extracted");
        // With the first entry damaged the password is never proven, so the run ends as a bad
        // password and keeps nothing. A later damaged entry ends as Error, and each row lists the
        // regular files left, sorted.
        QTest::newRow("first, stored: password not proven yet")
            << 0 << int(ZipLayer::BadPassword) << QStringList();
        QTest::newRow("second, deflated")
            << 1 << int(ZipLayer::Error) << QStringList { u"secret-data.bin"_s };
        QTest::newRow("third, stored")
            << 2 << int(ZipLayer::Error)
            << QStringList { u"secret-data.bin"_s, u"secret-notes.txt"_s };
    }
    void damagedAesEntry()
    {
        QFETCH(int, damaged);
        QFETCH(int, code);
        QFETCH(QStringList, extracted);
        QByteArray zip = contentOf(fixture(u"aes256.zip"_s));
        // An AES-256 entry's data starts with a 16-byte salt and a 2-byte password check value, so
        // the flipped byte lies 5 bytes into the ciphertext.
        const qsizetype at = dataOffsetOf(zip, damaged) + 16 + 2 + 5; // into the encrypted data
        zip[at] = char(~zip[at]);
        writeFile(work(u"damaged-aes.zip"_s), zip);

        Recorder recorder;
        recorder.passwords << u"tarvo-pw"_s;
        QCOMPARE(ZipLayer::Extract(work(u"damaged-aes.zip"_s), dest(), recorder.callbacks()), code);
        QCOMPARE(regularFilesInDest(), extracted);
        // Only damage found after the password was proven is told as failed authentication.
        if (code == ZipLayer::Error)
            QVERIFY2(recorder.told(u"Authentication failed"_s),
                qPrintable(recorder.messages.join(u'\n')));
    }

    void zipSlipFixture()
    {
        // Taken before extraction, so anything new in parent can be spotted.
        const QStringList parentBefore = treeOf(parent());
        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(fixture(u"zip-slip.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Refused));
        QVERIFY2(recorder.told(u"../evil.txt"_s), qPrintable(recorder.messages.join(u'\n')));
        // Only dest and good.txt are new; no evil file lands beside dest.
        QCOMPARE(treeOf(parent()), parentBefore + QStringList({ u"dest/"_s, u"dest/good.txt"_s }));
        QCOMPARE(contentOf(inDest(u"good.txt"_s)).size(), 37);
        // The absolute entry must not be written at its absolute path either.
        QVERIFY(!QFileInfo::exists(u"/abs/evil.txt"_s));
    }

    void unsafeEntries_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("linkTarget"); // empty: a file
        // Every row must be refused: names climbing with "..", absolute names, backslashes taken
        // as separators, and links whose target is absolute or resolves outside from where the
        // link sits. For example, "sub/l" pointing to "../../x" climbs from sub to dest and then
        // to parent.
        QTest::newRow("parent") << QByteArray("../x") << QByteArray();
        QTest::newRow("absolute") << QByteArray("/abs/x") << QByteArray();
        QTest::newRow("climbs through a folder") << QByteArray("a/../../x") << QByteArray();
        QTest::newRow("backslash parent") << QByteArray("..\\x") << QByteArray();
        QTest::newRow("backslash climb") << QByteArray("a\\..\\..\\x") << QByteArray();
        QTest::newRow("link to an absolute path") << QByteArray("l") << QByteArray("/etc/passwd");
        QTest::newRow("link climbing out") << QByteArray("l") << QByteArray("sub/../../x");
        QTest::newRow("link below climbing out") << QByteArray("sub/l") << QByteArray("../../x");
        QTest::newRow("link to the parent") << QByteArray("l") << QByteArray("..");
    }
    void unsafeEntries()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, linkTarget);
        ZipBuilder builder(work(u"unsafe.zip"_s));
        // Entries on both sides of the unsafe one show that a refusal skips only that entry.
        builder.addFile("first.txt", "made before the unsafe entry\n");
        if (linkTarget.isEmpty())
            builder.addFile(name, "must not be written\n");
        else
            builder.addLink(name, linkTarget);
        builder.addFile("last.txt", "made after the unsafe entry\n");
        QVERIFY(builder.finish());

        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(work(u"unsafe.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Refused));
        // The message names the entry as it is stored.
        QVERIFY2(recorder.told(QString::fromUtf8(name)), qPrintable(recorder.messages.join(u'\n')));
        // The refused entry is skipped; the others are still made.
        QCOMPARE(treeOf(parent()),
            (QStringList { u"dest/"_s, u"dest/first.txt"_s, u"dest/last.txt"_s }));
        // The absolute name must not be created at its absolute path.
        QVERIFY(!QFileInfo::exists(u"/abs/x"_s));
    }

    // Each target on its own stays inside; followed through another link, a
    // ".." climbs out.
    void linkChains_data()
    {
        QTest::addColumn<QList<QByteArrayList>>("links"); // name, target
        QTest::addColumn<QByteArray>("leftLink"); // found in the destination: to "."
        // The layer must refuse a target that goes through another link, whether that link comes
        // earlier or later in the archive or is already in the destination.
        QTest::newRow("through an earlier link")
            << QList<QByteArrayList> { { "a", "." }, { "b", "a/.." } } << QByteArray();
        QTest::newRow("through a later link")
            << QList<QByteArrayList> { { "b", "a/.." }, { "a", "." } } << QByteArray();
        QTest::newRow("through a link left in the destination")
            << QList<QByteArrayList> { { "b", "pre/.." } } << QByteArray("pre");
        // This chain would end inside, yet it is still refused, because b's target goes through
        // link a.
        QTest::newRow("through a link, even a harmless one")
            << QList<QByteArrayList> { { "a", "docs" }, { "b", "a/readme.txt" } } << QByteArray();
    }
    void linkChains()
    {
        QFETCH(QList<QByteArrayList>, links);
        QFETCH(QByteArray, leftLink);
        ZipBuilder builder(work(u"chain.zip"_s));
        builder.addFile("docs/readme.txt", "read me\n");
        for (const QByteArrayList &link : links)
            builder.addLink(link.at(0), link.at(1));
        QVERIFY(builder.finish());
        // Made up front so a pre-existing link can be placed in it.
        QVERIFY(QDir().mkpath(dest()));
        if (!leftLink.isEmpty())
            QVERIFY(QFile::link(u"."_s, inDest(QString::fromLatin1(leftLink))));

        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(work(u"chain.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Refused));
        // The refusal names the link as "b -> " followed by its target.
        QVERIFY2(recorder.told(u"b -> "_s), qPrintable(recorder.messages.join(u'\n')));
        // b must not be created at all.
        QVERIFY(!isLink(inDest(u"b"_s)));
        // Every entry left in dest, with links followed, must resolve inside dest. The trailing
        // '/' keeps a sibling such as dest2 from passing, and a dangling link resolves to an empty
        // path and fails.
        const QString inside = QFileInfo(dest()).canonicalFilePath() + u'/';
        for (const QString &path : treeOf(dest())) {
            const QString resolved = QFileInfo(inDest(path)).canonicalFilePath() + u'/';
            QVERIFY2(resolved.startsWith(inside), qPrintable(path));
        }
    }

    void symlinkFixture()
    {
        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(fixture(u"symlink.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Refused));
        QVERIFY(recorder.told(u"passwd-link"_s));
        // The regular file is still written while the link is refused.
        QCOMPARE(contentOf(inDest(u"readme.txt"_s)).size(), 44);
        QVERIFY(!isLink(inDest(u"passwd-link"_s)));
        // Only readme.txt remains; the refused link is not made in any form.
        QCOMPARE(treeOf(dest()), QStringList { u"readme.txt"_s });
    }

    void linksInsideAreMade()
    {
        ZipBuilder builder(work(u"links.zip"_s));
        builder.addFile("docs/readme.txt", "read me\n");
        // Three link targets that stay inside: a sibling, a path with a "." part, and one that
        // climbs out of bin and back into docs.
        builder.addLink("docs/same-folder", "readme.txt");
        builder.addLink("top", "docs/./readme.txt");
        builder.addLink("bin/up", "../docs/readme.txt");
        QVERIFY(builder.finish());

        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(work(u"links.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Ok));
        // symLinkTarget returns an absolute path, so the relative target "readme.txt" reads back
        // as readme.txt in docs.
        QCOMPARE(QFile::symLinkTarget(inDest(u"docs/same-folder"_s)), inDest(u"docs/readme.txt"_s));
        QVERIFY(isLink(inDest(u"top"_s)));
        QCOMPARE(contentOf(inDest(u"top"_s)), QByteArray("read me\n"));
        QCOMPARE(contentOf(inDest(u"bin/up"_s)), QByteArray("read me\n"));
        // Links are not serviced; only the one regular file is.
        QCOMPARE(recorder.serviced.size(), 1);
    }

    void oddButValidNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("written");
        // Each name is written in a normal form: "." parts and empty parts are dropped,
        // backslashes act as separators, UTF-8 is decoded, and dots inside a part are kept.
        QTest::newRow("dot part") << QByteArray("x/./y.txt") << u"x/y.txt"_s;
        QTest::newRow("double slash") << QByteArray("a//b.txt") << u"a/b.txt"_s;
        QTest::newRow("backslashes") << QByteArray("win\\dir\\f.txt") << u"win/dir/f.txt"_s;
        QTest::newRow("utf-8") << QByteArray("gr\xc3\xbc\xc3\x9f"
                                             "e/na\xc3\xafve.txt")
                               << u"grüße/naïve.txt"_s;
        QTest::newRow("spaces and dots")
            << QByteArray("my file .. name.txt") << u"my file .. name.txt"_s;
    }
    void oddButValidNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, written);
        ZipBuilder builder(work(u"odd.zip"_s));
        // A "./" folder entry must resolve to the destination itself and not stop extraction.
        builder.addDirectory("./");
        builder.addFile(name, "odd\n");
        QVERIFY(builder.finish());

        Recorder recorder;
        QCOMPARE(
            ZipLayer::Extract(work(u"odd.zip"_s), dest(), recorder.callbacks()), int(ZipLayer::Ok));
        QCOMPARE(contentOf(inDest(written)), QByteArray("odd\n"));
        // value(0) gives an empty pair when nothing was serviced, so the comparison fails instead
        // of crashing.
        QCOMPARE(recorder.serviced.value(0).first, inDest(written));
    }

    // Links are made last, yet a later entry of the same path still wins.
    void laterEntryWins_data()
    {
        QTest::addColumn<bool>("firstIsLink");
        QTest::addColumn<bool>("secondIsLink");
        // The rows cover a file replaced by a file, a link replaced by a file, and a file replaced
        // by a link. The second name begins with "./", so the same path is reached by another
        // spelling.
        QTest::newRow("file, then file") << false << false;
        QTest::newRow("link, then file") << true << false;
        QTest::newRow("file, then link") << false << true;
    }
    void laterEntryWins()
    {
        QFETCH(bool, firstIsLink);
        QFETCH(bool, secondIsLink);
        ZipBuilder builder(work(u"twice.zip"_s));
        builder.addFile("target.txt", "target\n");
        if (firstIsLink)
            builder.addLink("same.txt", "target.txt");
        else
            builder.addFile("same.txt", "first version, longer than the second\n");
        if (secondIsLink)
            builder.addLink("./same.txt", "target.txt");
        else
            builder.addFile("./same.txt", "second\n");
        QVERIFY(builder.finish());

        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(work(u"twice.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Ok));
        // Only the later entry decides whether same.txt ends up a link.
        QCOMPARE(isLink(inDest(u"same.txt"_s)), secondIsLink);
        QCOMPARE(contentOf(inDest(u"same.txt"_s)),
            secondIsLink ? QByteArray("target\n") : QByteArray("second\n"));
    }

    void existingLinkInDestinationNotFollowed()
    {
        const QString outside = m_tmp->filePath(u"outside"_s);
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QDir().mkpath(dest()));
        // docs in dest is a link to a folder outside, and plain.zip's docs entries must not be
        // written through it.
        QVERIFY(QFile::link(outside, inDest(u"docs"_s)));

        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(fixture(u"plain.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Refused));
        QVERIFY(recorder.told(u"docs"_s));
        // Nothing reached the outside folder.
        QCOMPARE(treeOf(outside), QStringList());
    }

    // The destination is often the archive's own folder.
    void entryNamedLikeTheArchive_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("hardLink"); // made in the destination
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("refused");
        // The entry is refused when it matches the archive inside dest, in a subfolder, or through
        // a hard link in dest. A name differing only in case, or an archive outside dest, is
        // allowed.
        QTest::newRow("its own path")
            << u"parent/dest/self.zip"_s << QString() << QByteArray("self.zip") << true;
        QTest::newRow("its path in a folder")
            << u"parent/dest/sub/self.zip"_s << QString() << QByteArray("sub/self.zip") << true;
        QTest::newRow("a hard link to it")
            << u"work/self.zip"_s << u"link.zip"_s << QByteArray("link.zip") << true;
        QTest::newRow("other case, another file here")
            << u"parent/dest/self.zip"_s << QString() << QByteArray("SELF.ZIP") << false;
        QTest::newRow("archive elsewhere")
            << u"work/self.zip"_s << QString() << QByteArray("self.zip") << false;
    }
    void entryNamedLikeTheArchive()
    {
        QFETCH(QString, archive);
        QFETCH(QString, hardLink);
        QFETCH(QByteArray, entry);
        QFETCH(bool, refused);
        const QString path = m_tmp->filePath(archive);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QDir().mkpath(dest()));
        ZipBuilder builder(path);
        builder.addFile(entry, sampleData(1000));
        QVERIFY(builder.finish());
        if (!hardLink.isEmpty())
            QCOMPARE(::link(QFile::encodeName(path).constData(),
                         QFile::encodeName(inDest(hardLink)).constData()),
                0);
        // The archive must come out byte for byte unchanged.
        const QByteArray before = contentOf(path);

        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(path, dest(), recorder.callbacks()),
            int(refused ? ZipLayer::Refused : ZipLayer::Ok));
        QCOMPARE(recorder.told(u"would overwrite the archive"_s), refused);
        QCOMPARE(contentOf(path), before);
    }

    void metadata_data()
    {
        QTest::addColumn<uint>("stored");
        QTest::addColumn<uint>("permissions");
        // Setuid, setgid and sticky bits are dropped. A read-only mode gains owner write, so 0444
        // becomes 0644 and the file can be replaced later.
        QTest::newRow("rw-r--r--") << uint(S_IFREG | 0644) << 0644u;
        QTest::newRow("rwxr-x---") << uint(S_IFREG | 0750) << 0750u;
        QTest::newRow("setuid dropped") << uint(S_IFREG | S_ISUID | 0755) << 0755u;
        QTest::newRow("setgid and sticky dropped")
            << uint(S_IFREG | S_ISGID | S_ISVTX | 0777) << 0777u;
        QTest::newRow("read-only stays replaceable") << uint(S_IFREG | 0444) << 0644u;
    }
    void metadata()
    {
        QFETCH(uint, stored);
        QFETCH(uint, permissions);
        // A local time; the stored mtime must read back as the same local time, to the second.
        const QDateTime stamp(QDate(2021, 6, 15), QTime(10, 20, 30));
        ZipBuilder builder(work(u"meta.zip"_s));
        const zip_int64_t index = builder.addFile("tool.sh", "#!/bin/sh\n");
        builder.setUnixMode(index, mode_t(stored));
        builder.setMtime(index, time_t(stamp.toSecsSinceEpoch()));
        QVERIFY(builder.finish());

        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(work(u"meta.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Ok));
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(inDest(u"tool.sh"_s)).constData(), &info), 0);
        // 07777 keeps the permission and special bits and drops the file type.
        QCOMPARE(uint(info.st_mode & 07777), permissions);
        QCOMPARE(QFileInfo(inDest(u"tool.sh"_s)).lastModified(), stamp);
    }

    // Only a full disk reads as one; anything else in the way of a file or
    // folder is told with the system's reason.
    void creationFailuresTellTheirReason_data()
    {
        QTest::addColumn<QString>("blocker"); // below the destination; empty: itself
        QTest::addColumn<bool>("blockerIsFolder");
        QTest::addColumn<QString>("reason");
        // The reasons are the system's error texts for an existing file, a folder in the way and a
        // file in a folder's place.
        QTest::newRow("a file where a folder belongs") << u"docs"_s << false << u"File exists"_s;
        QTest::newRow("a folder where a file belongs")
            << u"docs/readme.txt"_s << true << u"Is a directory"_s;
        QTest::newRow("a file where the destination belongs")
            << QString() << false << u"Not a directory"_s;
    }
    void creationFailuresTellTheirReason()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, blockerIsFolder);
        QFETCH(QString, reason);
        // An empty blocker puts a file at the destination path itself.
        const QString blocking = blocker.isEmpty() ? dest() : inDest(blocker);
        // Only the blocker's parent folder is made, so the blocker alone decides what sits at its
        // own path.
        QVERIFY(QDir().mkpath(QFileInfo(blocking).absolutePath()));
        if (blockerIsFolder)
            QVERIFY(QDir().mkpath(blocking));
        else
            writeFile(blocking, "in the way");
        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(fixture(u"plain.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::CannotCreate));
        // The message carries the full blocked path and the system reason.
        QVERIFY2(recorder.told(u"Could not create "_s + blocking + u": "_s + reason),
            qPrintable(recorder.messages.join(u'\n')));
    }

    void failingWriter_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("failedFile");
        // Room 0 fails the very first write; 1000 bytes fit readme.txt (440) but not deep.txt
        // (4480).
        QTest::newRow("full at once") << qint64(0) << u"docs/readme.txt"_s;
        QTest::newRow("full in the second file")
            << qint64(1000) << u"docs/level1/level2/deep.txt"_s;
    }
    void failingWriter()
    {
        QFETCH(qint64, room);
        QFETCH(QString, failedFile);
        Recorder recorder;
        qint64 left = room;
        // A write larger than the room left fails with ENOSPC, as on a full disk; smaller writes
        // go through and use up room.
        recorder.writer = [&left](int fd, const void *data, size_t size) -> ssize_t {
            if (qint64(size) > left) {
                errno = ENOSPC;
                return -1;
            }
            left -= qint64(size);
            return ::write(fd, data, size);
        };
        QCOMPARE(ZipLayer::Extract(fixture(u"plain.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Disk));
        QVERIFY2(recorder.told(inDest(failedFile) + u": No space left on device"_s),
            qPrintable(recorder.messages.join(u'\n')));
        // Extraction stops at the first full-disk failure, so the third file is never made.
        QVERIFY(!QFileInfo::exists(inDest(u"sub/pack.zip"_s)));
    }

    void checkpointStops_data()
    {
        QTest::addColumn<int>("falseAt");
        QTest::newRow("first") << 1;
        QTest::newRow("third") << 3;
    }
    void checkpointStops()
    {
        QFETCH(int, falseAt);
        // Eight pieces of data, so checkpoints are passed several times inside one file.
        const QByteArray data = sampleData(8 * PieceSize);
        ZipBuilder builder(work(u"big.zip"_s));
        builder.addFile("big.bin", data);
        builder.addFile("after.txt", "after\n");
        QVERIFY(builder.finish());

        Recorder recorder;
        recorder.falseAtCheckpoint = falseAt;
        QCOMPARE(ZipLayer::Extract(work(u"big.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Stopped));
        // No checkpoint is asked after the one that said stop.
        QCOMPARE(recorder.checkpoints, falseAt);
        // At most one piece per checkpoint passed is written; stopping at the third leaves at most
        // 3 * 128 KiB.
        QVERIFY(QFileInfo(inDest(u"big.bin"_s)).size() <= falseAt * PieceSize);
        QVERIFY(!QFileInfo::exists(inDest(u"after.txt"_s)));
        // A file cut short is never serviced.
        QVERIFY(recorder.serviced.isEmpty());
    }

    void serviceStops()
    {
        Recorder recorder;
        // A non-zero service result stops the run after the first serviced file.
        recorder.serviceResult = 1;
        QCOMPARE(ZipLayer::Extract(fixture(u"plain.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Stopped));
        QCOMPARE(recorder.serviced.size(), 1);
        // The second file is never written once service asked to stop.
        QVERIFY(!QFileInfo::exists(inDest(u"docs/level1/level2/deep.txt"_s)));
    }

    void controlCharactersNeverReachTheLog()
    {
        ZipBuilder builder(work(u"ctrl.zip"_s));
        // The name climbs out and also carries a newline followed by text made to look like
        // another log line.
        builder.addFile("../x\n[00:00:00] all fine", "x");
        QVERIFY(builder.finish());
        Recorder recorder;
        QCOMPARE(ZipLayer::Extract(work(u"ctrl.zip"_s), dest(), recorder.callbacks()),
            int(ZipLayer::Refused));
        // One message for the refused entry, with no newline left in it.
        QCOMPARE(recorder.messages.size(), 1);
        QVERIFY(!recorder.messages.first().contains(u'\n'));
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestZipLayer)
#include "tst_ziplayer.moc"
