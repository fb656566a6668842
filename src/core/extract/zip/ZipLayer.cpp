#include "extract/zip/ZipLayer.h"

#include "common/PrintableText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QStringList>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace ZipLayer {
namespace {

// Data moves in pieces of this size: memory stays bounded, and the checkpoint
// comes after each piece.
constexpr size_t PieceSize = 128 * 1024;
// A longer link target is no path this system could follow.
constexpr quint64 MaxLinkTarget = 4095;
// Never leaves this file: the data failed a check (CRC, size, inflate). That is
// a damaged entry, or a wrong password that slipped past the password check.
constexpr int BadData = -1;

struct ArchiveDeleter
{
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDeleter>;

struct EntryFileDeleter
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using EntryFilePtr = std::unique_ptr<zip_file_t, EntryFileDeleter>;

// The caller's callbacks; each may be left empty.
class Hooks
{
public:
    explicit Hooks(const Callbacks &callbacks)
        : m_callbacks(callbacks)
    { }
    bool proceed() const { return !m_callbacks.checkpoint || m_callbacks.checkpoint(); }
    void tell(const QString &line) const
    {
        if (m_callbacks.message)
            m_callbacks.message(line);
    }
    int service(const QString &path, quint64 size) const
    {
        return m_callbacks.service ? m_callbacks.service(path, size) : 0;
    }
    std::optional<QString> password(const QString &entryName) const
    {
        return m_callbacks.password ? m_callbacks.password(entryName) : std::nullopt;
    }

private:
    const Callbacks &m_callbacks;
};

int codeOfOpenError(int zipError)
{
    switch (zipError) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_EOF:
        return NoZip;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
        return NotFound;
    case ZIP_ER_MEMORY:
        return Memory;
    default:
        return BadError;
    }
}

// The archive, opened read-only, and what the file system says about it.
struct Archive
{
    QString path;
    ArchivePtr zip;
    struct stat file = {};
    int code = Ok;
};

Archive openArchive(const QString &path)
{
    Archive archive;
    archive.path = path;
    // O_NONBLOCK: a FIFO named like an archive must not hang the job.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        archive.code = NotFound;
        return archive;
    }
    if (::fstat(fd, &archive.file) != 0 || !S_ISREG(archive.file.st_mode)
        || archive.file.st_size == 0) {
        // libzip would take an empty file for an empty archive; a download cut
        // to nothing is a broken one.
        archive.code = S_ISREG(archive.file.st_mode) ? NoZip : NotFound;
        ::close(fd);
        return archive;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    FILE *stream = ::fdopen(fd, "rb");
    if (!stream) {
        ::close(fd);
        archive.code = NotFound;
        return archive;
    }
    // No ZIP_CHECKCONS: it refuses sound archives of common writers (local
    // headers that differ in harmless fields); sizes and CRCs are checked on reading.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_filep_create(stream, 0, -1, &error);
    if (!source) {
        std::fclose(stream);
    } else {
        archive.zip.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
        if (!archive.zip)
            zip_source_free(source);
    }
    if (!archive.zip)
        archive.code = codeOfOpenError(zip_error_code_zip(&error));
    zip_error_fini(&error);
    return archive;
}

// One entry as the central directory describes it.
struct Entry
{
    enum class Kind { File, Directory, Link };

    zip_uint64_t index = 0;
    zip_stat_t stat = {};
    QString name;
    Kind kind = Kind::File;
    mode_t unixMode = 0; // 0 when the entry carries none

    bool encrypted() const { return stat.encryption_method != ZIP_EM_NONE; }
};

Entry::Kind kindOf(const QString &name, mode_t unixMode)
{
    if (name.endsWith(u'/') || name.endsWith(u'\\') || S_ISDIR(unixMode))
        return Entry::Kind::Directory;
    if (S_ISLNK(unixMode))
        return Entry::Kind::Link;
    return Entry::Kind::File;
}

bool describe(zip_t *zip, zip_uint64_t index, Entry *entry)
{
    constexpr zip_uint64_t needed
        = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    zip_stat_init(&entry->stat);
    if (zip_stat_index(zip, index, 0, &entry->stat) != 0 || (entry->stat.valid & needed) != needed)
        return false;
    entry->index = index;
    entry->name = QString::fromUtf8(entry->stat.name);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) == 0
        && opsys == ZIP_OPSYS_UNIX)
        entry->unixMode = mode_t(attributes >> 16);
    entry->kind = kindOf(entry->name, entry->unixMode);
    return true;
}

// A folder entry such as "./" names the destination itself: nothing to make.
bool namesTheRoot(const QString &name)
{
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return std::all_of(parts.cbegin(), parts.cend(),
        [](const QString &part) { return part.isEmpty() || part == u"."_s; });
}

// Tells why SafeDestination said no, and turns it into a code.
int creationFailure(
    const Hooks &hooks, const QString &entryName, const SafeDestination::Result &result)
{
    if (result.status == SafeDestination::Status::Refused) {
        hooks.tell(PrintableText(entryName) + u" refused: "_s + result.reason);
        return Refused;
    }
    if (result.status == SafeDestination::Status::Protected) {
        hooks.tell(SafeDestination::protectedRefusal(PrintableText(entryName)));
        return Refused;
    }
    hooks.tell(u"Could not create "_s + result.reason);
    // Only a full disk is told as one.
    return result.error == ENOSPC || result.error == EDQUOT ? Disk : CannotCreate;
}

// Where an entry's data goes.
class EntrySink
{
public:
    virtual ~EntrySink() = default;
    // The entry is open: get ready for its data.
    virtual int begin() = 0;
    virtual int put(const char *data, size_t size) = 0;
    // The data failed its check under a password that may be wrong: throw
    // away what came, if anything did.
    virtual void discard(const QString &entryName) = 0;
};

// Hands an entry's data on to its sink, refusing more than the entry declares,
// and keeps the CRC of what passed.
class Delivery
{
public:
    Delivery(quint64 declared, EntrySink &sink, QString *problem)
        : m_left(declared)
        , m_sink(sink)
        , m_problem(problem)
    { }

    int put(const quint8 *data, size_t size)
    {
        if (size > m_left) {
            *m_problem = u"More data than its header declares"_s;
            return BadData;
        }
        m_left -= size;
        m_crc = crc32_gzip_refl(m_crc, data, size);
        return m_sink.put(reinterpret_cast<const char *>(data), size);
    }

    // After the last piece; the CRC only where libzip did not check it.
    int finish(std::optional<quint32> expectedCrc) const
    {
        if (m_left > 0) {
            *m_problem = u"Less data than its header declares"_s;
            return BadData;
        }
        if (expectedCrc && *expectedCrc != m_crc) {
            *m_problem = u"CRC error"_s;
            return BadData;
        }
        return Ok;
    }

private:
    quint64 m_left;
    quint32 m_crc = 0;
    EntrySink &m_sink;
    QString *m_problem;
};

// libzip before 1.9 holds WinZip AES entries of the AE-2 kind to their CRC
// field, which is 0 by design, and fails each one with a CRC error at its end;
// the same error also means a failed authentication. Such an entry is
// authenticated here with its HMAC; libzip then only decrypts it.
bool hasBlankAesCrc(const Entry &entry)
{
    const quint16 method = entry.stat.encryption_method;
    const bool aes
        = method == ZIP_EM_AES_128 || method == ZIP_EM_AES_192 || method == ZIP_EM_AES_256;
    return aes && (entry.stat.valid & ZIP_STAT_CRC) && entry.stat.crc == 0;
}

qsizetype aesKeyLength(quint16 method)
{
    return method == ZIP_EM_AES_128 ? 16 : method == ZIP_EM_AES_192 ? 24 : 32;
}

// PBKDF2 with HMAC-SHA1 and WinZip's 1000 rounds.
QByteArray winZipKeys(const QByteArray &password, const QByteArray &salt, qsizetype length)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1, password);
    QByteArray keys;
    for (quint32 block = 1; keys.size() < length; ++block) {
        const char blockNumber[4]
            = { char(block >> 24), char(block >> 16), char(block >> 8), char(block) };
        mac.reset();
        mac.addData(salt);
        mac.addData(blockNumber, 4);
        QByteArray round = mac.result();
        QByteArray sum = round;
        for (int i = 1; i < 1000; ++i) {
            mac.reset();
            mac.addData(round);
            round = mac.result();
            for (qsizetype j = 0; j < sum.size(); ++j)
                sum[j] = char(sum[j] ^ round[j]);
        }
        keys += sum;
    }
    return keys.left(length);
}

// Turns entries into their data: opens them (asking for passwords), decodes
// them and checks what came out.
class EntryReader
{
public:
    EntryReader(zip_t *zip, const Hooks &hooks)
        : m_zip(zip)
        , m_hooks(hooks)
        , m_buffers(std::make_unique_for_overwrite<Buffers>())
    { }

    // Ok or a code; what is wrong with the entry is told here.
    int read(const Entry &entry, EntrySink &sink);

private:
    enum class Decoding { Copy, Inflate, Libzip };
    struct Stream
    {
        EntryFilePtr file;
        Decoding decoding = Decoding::Libzip;
        bool blankCrcFails = false; // see hasBlankAesCrc()
    };
    struct Piece
    {
        zip_int64_t size = 0;
        zip_error_t *error = nullptr; // set when the read failed
    };
    struct Buffers
    {
        quint8 in[PieceSize];
        quint8 out[PieceSize];
        inflate_state inflater;
    };

    int attempt(const Entry &entry, EntrySink &sink);
    int checkSupported(const Entry &entry) const;
    int open(const Entry &entry, Stream *stream);
    int openEncrypted(const Entry &entry, Stream *stream);
    int openFailure(const Entry &entry);
    int authenticate(const Entry &entry);
    Piece readPiece(zip_file_t *file, zip_uint64_t most = PieceSize);
    int readFailure(zip_error_t *error);
    int readExactly(zip_file_t *file, qsizetype size, QByteArray *into);
    int copy(const Stream &stream, Delivery &delivery);
    int inflate(zip_file_t *file, Delivery &delivery);

    zip_t *m_zip;
    const Hooks &m_hooks;
    std::unique_ptr<Buffers> m_buffers;
    QString m_problem;
    // Kept for later entries once given; proven once an entry decrypted whole.
    std::optional<QString> m_password;
    bool m_passwordProven = false;
};

int EntryReader::read(const Entry &entry, EntrySink &sink)
{
    for (;;) {
        m_problem.clear();
        const int result = attempt(entry, sink);
        if (result == BadData && entry.encrypted() && !m_passwordProven) {
            sink.discard(entry.name);
            m_password.reset();
            continue;
        }
        if (!m_problem.isEmpty())
            m_hooks.tell(PrintableText(entry.name) + u": "_s + m_problem);
        if (result == Ok && entry.encrypted())
            m_passwordProven = true;
        return result == BadData ? Error : result;
    }
}

int EntryReader::attempt(const Entry &entry, EntrySink &sink)
{
    Stream stream;
    if (const int opened = open(entry, &stream); opened != Ok)
        return opened;
    if (const int begun = sink.begin(); begun != Ok)
        return begun;
    Delivery delivery(entry.stat.size, sink, &m_problem);
    const int result = stream.decoding == Decoding::Inflate ? inflate(stream.file.get(), delivery)
                                                            : copy(stream, delivery);
    if (result != Ok)
        return result;
    return delivery.finish(
        stream.decoding == Decoding::Libzip ? std::nullopt : std::optional(entry.stat.crc));
}

int EntryReader::checkSupported(const Entry &entry) const
{
    if (entry.encrypted() && !zip_encryption_method_supported(entry.stat.encryption_method, 0)) {
        m_hooks.tell(PrintableText(entry.name)
            + u" is encrypted with method %1, which cannot be decrypted here"_s.arg(
                entry.stat.encryption_method));
        return Unsupported;
    }
    if (!zip_compression_method_supported(entry.stat.comp_method, 0)) {
        m_hooks.tell(PrintableText(entry.name)
            + u" is compressed with method %1, which cannot be unpacked here"_s.arg(
                entry.stat.comp_method));
        return Unsupported;
    }
    return Ok;
}

int EntryReader::open(const Entry &entry, Stream *stream)
{
    if (const int supported = checkSupported(entry); supported != Ok)
        return supported;
    if (entry.encrypted())
        return openEncrypted(entry, stream);
    // Plain stored and deflated data is read raw and decoded here (ISA-L is
    // several times faster than zlib); libzip decodes everything else.
    const bool raw = (entry.stat.valid & ZIP_STAT_CRC)
        && (entry.stat.comp_method == ZIP_CM_STORE || entry.stat.comp_method == ZIP_CM_DEFLATE);
    stream->decoding = !raw                        ? Decoding::Libzip
        : entry.stat.comp_method == ZIP_CM_DEFLATE ? Decoding::Inflate
                                                   : Decoding::Copy;
    stream->file.reset(zip_fopen_index(m_zip, entry.index, raw ? ZIP_FL_COMPRESSED : 0));
    return stream->file ? Ok : openFailure(entry);
}

int EntryReader::openEncrypted(const Entry &entry, Stream *stream)
{
    for (;;) {
        if (!m_password) {
            m_password = m_hooks.password(entry.name);
            m_passwordProven = false;
            if (!m_password)
                return BadPassword;
        }
        stream->file.reset(
            zip_fopen_index_encrypted(m_zip, entry.index, 0, m_password->toUtf8().constData()));
        if (stream->file) {
            stream->blankCrcFails = hasBlankAesCrc(entry);
            return stream->blankCrcFails ? authenticate(entry) : Ok;
        }
        if (zip_error_code_zip(zip_get_error(m_zip)) != ZIP_ER_WRONGPASSWD)
            return openFailure(entry);
        m_password.reset();
    }
}

int EntryReader::openFailure(const Entry &entry)
{
    zip_error_t *error = zip_get_error(m_zip);
    m_hooks.tell(
        PrintableText(entry.name) + u": "_s + QString::fromUtf8(zip_error_strerror(error)));
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return Unsupported;
    case ZIP_ER_MEMORY:
        return Memory;
    case ZIP_ER_INCONS:
    case ZIP_ER_NOZIP:
        return BadError;
    default:
        return Error;
    }
}

// WinZip AES data is the salt, a 2-byte password check, the encrypted data and
// 10 bytes of HMAC-SHA1 over the encrypted data.
int EntryReader::authenticate(const Entry &entry)
{
    constexpr qsizetype CheckLength = 2;
    constexpr qsizetype MacLength = 10;
    const qsizetype keyLength = aesKeyLength(entry.stat.encryption_method);
    const qsizetype headerLength = keyLength / 2 + CheckLength;
    if (!(entry.stat.valid & ZIP_STAT_COMP_SIZE)
        || entry.stat.comp_size < quint64(headerLength + MacLength)) {
        m_problem = u"Encrypted data too short"_s;
        return BadData;
    }
    const EntryFilePtr raw(zip_fopen_index(m_zip, entry.index, ZIP_FL_ENCRYPTED));
    if (!raw)
        return openFailure(entry);
    QByteArray header;
    if (const int result = readExactly(raw.get(), headerLength, &header); result != Ok)
        return result;
    const QByteArray keys
        = winZipKeys(m_password->toUtf8(), header.left(keyLength / 2), 2 * keyLength + CheckLength);
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1, keys.mid(keyLength, keyLength));
    for (quint64 left = entry.stat.comp_size - quint64(headerLength + MacLength); left > 0;) {
        const Piece piece = readPiece(raw.get(), std::min<quint64>(left, PieceSize));
        if (piece.error)
            return readFailure(piece.error);
        if (piece.size == 0) {
            m_problem = u"Encrypted data ends early"_s;
            return BadData;
        }
        mac.addData(reinterpret_cast<const char *>(m_buffers->in), piece.size);
        left -= quint64(piece.size);
    }
    QByteArray code;
    if (const int result = readExactly(raw.get(), MacLength, &code); result != Ok)
        return result;
    if (keys.right(CheckLength) != header.right(CheckLength)
        || mac.result().left(MacLength) != code) {
        m_problem = u"Authentication failed"_s;
        return BadData;
    }
    return Ok;
}

EntryReader::Piece EntryReader::readPiece(zip_file_t *file, zip_uint64_t most)
{
    const zip_int64_t size = zip_fread(file, m_buffers->in, most);
    return size >= 0 ? Piece { size, nullptr } : Piece { 0, zip_file_get_error(file) };
}

int EntryReader::readFailure(zip_error_t *error)
{
    m_problem = QString::fromUtf8(zip_error_strerror(error));
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
    case ZIP_ER_INCONS:
        return BadData;
    case ZIP_ER_MEMORY:
        return Memory;
    default:
        return Error;
    }
}

int EntryReader::readExactly(zip_file_t *file, qsizetype size, QByteArray *into)
{
    const Piece piece = readPiece(file, zip_uint64_t(size));
    if (piece.error)
        return readFailure(piece.error);
    if (piece.size != size) {
        m_problem = u"Encrypted data ends early"_s;
        return BadData;
    }
    *into = QByteArray(reinterpret_cast<const char *>(m_buffers->in), size);
    return Ok;
}

int EntryReader::copy(const Stream &stream, Delivery &delivery)
{
    for (;;) {
        const Piece piece = readPiece(stream.file.get());
        // The data is whole (Delivery counts it) and was authenticated.
        if (piece.error && stream.blankCrcFails && zip_error_code_zip(piece.error) == ZIP_ER_CRC)
            return Ok;
        if (piece.error)
            return readFailure(piece.error);
        if (piece.size == 0)
            return Ok;
        if (const int result = delivery.put(m_buffers->in, size_t(piece.size)); result != Ok)
            return result;
    }
}

int EntryReader::inflate(zip_file_t *file, Delivery &delivery)
{
    inflate_state &state = m_buffers->inflater;
    isal_inflate_init(&state);
    state.crc_flag = ISAL_DEFLATE;
    bool inputEnded = false;
    for (;;) {
        if (state.avail_in == 0 && !inputEnded) {
            const Piece piece = readPiece(file);
            if (piece.error)
                return readFailure(piece.error);
            inputEnded = piece.size == 0;
            state.next_in = m_buffers->in;
            state.avail_in = uint32_t(piece.size);
        }
        const uint32_t inputBefore = state.avail_in;
        state.next_out = m_buffers->out;
        state.avail_out = PieceSize;
        if (isal_inflate(&state) != ISAL_DECOMP_OK) {
            m_problem = u"Compressed data invalid"_s;
            return BadData;
        }
        const size_t produced = PieceSize - state.avail_out;
        if (produced > 0) {
            if (const int result = delivery.put(m_buffers->out, produced); result != Ok)
                return result;
        }
        if (state.block_state == ISAL_BLOCK_FINISH)
            return Ok;
        // Without progress, more calls would loop for ever.
        if (produced == 0 && state.avail_in == inputBefore && (inputEnded || inputBefore > 0)) {
            m_problem = inputEnded ? u"Compressed data ends early"_s : u"Compressed data invalid"_s;
            return BadData;
        }
    }
}

// Closes the descriptor it holds when it goes.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    ~FileDescriptor() { reset(-1); }
    Q_DISABLE_COPY_MOVE(FileDescriptor)

    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

// Writes one file entry under the destination.
class FileSink final : public EntrySink
{
public:
    FileSink(SafeDestination &destination, QString relative, const QString &entryName,
        const Hooks &hooks)
        : m_destination(destination)
        , m_relative(std::move(relative))
        , m_entryName(entryName)
        , m_hooks(hooks)
    { }

    int begin() override
    {
        SafeDestination::Result created = m_destination.createFile(m_relative);
        if (!created.ok())
            return creationFailure(m_hooks, m_entryName, created);
        m_fd.reset(created.fd);
        m_written = 0;
        return Ok;
    }

    int put(const char *data, size_t size) override
    {
        QString reason;
        if (!m_destination.writeAll(m_fd.get(), data, qsizetype(size), &reason)) {
            m_hooks.tell(u"Could not write "_s + path() + u": "_s + reason);
            return Disk;
        }
        m_written += size;
        return m_hooks.proceed() ? Ok : Stopped;
    }

    void discard(const QString &entryName) override;

    // The data is complete: stamps the file, closes it and reports it.
    int finish(const Entry &entry);

private:
    QString path() const { return m_destination.absolutePath(m_relative); }

    SafeDestination &m_destination;
    const QString m_relative;
    const QString &m_entryName;
    const Hooks &m_hooks;
    FileDescriptor m_fd;
    quint64 m_written = 0;
};

void FileSink::discard(const QString &entryName)
{
    if (m_fd.get() < 0)
        return;
    // Emptied through the descriptor first: even if removing fails, no
    // garbage stays behind.
    struct stat own = {};
    const bool emptied = ::ftruncate(m_fd.get(), 0) == 0;
    const bool known = ::fstat(m_fd.get(), &own) == 0;
    m_fd.reset(-1);
    // Removed only while the name still leads to the file written here.
    const QByteArray name = QFile::encodeName(path());
    struct stat named = {};
    const bool removed = known && ::lstat(name.constData(), &named) == 0
        && named.st_dev == own.st_dev && named.st_ino == own.st_ino
        && ::unlink(name.constData()) == 0;
    const QString done = removed ? u"removed"_s : emptied ? u"emptied"_s : u"could not remove"_s;
    m_hooks.tell(u"Wrong password for "_s + PrintableText(entryName) + u": "_s + done
        + u" the partly written "_s + path());
}

int FileSink::finish(const Entry &entry)
{
    // The stamp and the mode are set through the descriptor after the last
    // write; a file whose stamp could not be set is still whole.
    if (entry.stat.valid & ZIP_STAT_MTIME) {
        const timespec times[2] = { { entry.stat.mtime, 0 }, { entry.stat.mtime, 0 } };
        ::futimens(m_fd.get(), times);
    }
    // Never setuid, setgid or sticky; the owner keeps the right to replace it.
    if (entry.unixMode != 0)
        ::fchmod(m_fd.get(), (entry.unixMode & 0777) | S_IRUSR | S_IWUSR);
    if (::close(m_fd.release()) != 0 && errno != EINTR) {
        m_hooks.tell(u"Could not write "_s + path() + u": "_s + qt_error_string(errno));
        return Disk;
    }
    return m_hooks.service(path(), m_written) == 0 ? Ok : Stopped;
}

// Collects a link entry's target.
class LinkSink final : public EntrySink
{
public:
    int begin() override
    {
        m_target.clear();
        return Ok;
    }
    int put(const char *data, size_t size) override
    {
        m_target.append(data, qsizetype(size));
        return Ok;
    }
    void discard(const QString &) override { m_target.clear(); }

    QString target() const { return QString::fromUtf8(m_target); }

private:
    QByteArray m_target;
};

// Walks the entries in order and makes each under the destination. Links
// come last, when every folder is in place (see SafeDestination::createSymlink()).
class Extractor
{
public:
    Extractor(const Archive &archive, SafeDestination &destination, const Hooks &hooks)
        : m_archive(archive)
        , m_destination(destination)
        , m_hooks(hooks)
        , m_reader(archive.zip.get(), hooks)
    { }

    int run();

private:
    int extractEntry(zip_uint64_t index);
    int createLinks();
    int createDirectory(const Entry &entry, const QString &relative);
    int extractFile(const Entry &entry, const QString &relative);
    int extractLink(const Entry &entry, const QString &relative);
    // Ok and Refused go on to the next entry; Refused is remembered.
    bool goesOn(int result);

    const Archive &m_archive;
    SafeDestination &m_destination;
    const Hooks &m_hooks;
    EntryReader m_reader;
    // Link entries still to make, by path; a later entry of the path replaces one.
    QHash<QString, zip_uint64_t> m_links;
    bool m_refused = false;
};

// A refused entry is told and skipped; the others are still made, and the
// archive counts as refused at the end.
int Extractor::run()
{
    const zip_int64_t count = zip_get_num_entries(m_archive.zip.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        if (!m_hooks.proceed())
            return Stopped;
        if (const int result = extractEntry(zip_uint64_t(index)); !goesOn(result))
            return result;
    }
    if (const int result = createLinks(); result != Ok)
        return result;
    return m_refused ? Refused : Ok;
}

bool Extractor::goesOn(int result)
{
    m_refused = m_refused || result == Refused;
    return result == Ok || result == Refused;
}

int Extractor::extractEntry(zip_uint64_t index)
{
    Entry entry;
    if (!describe(m_archive.zip.get(), index, &entry)) {
        m_hooks.tell(u"Entry %1 of the archive cannot be read"_s.arg(index + 1));
        return BadError;
    }
    if (entry.kind == Entry::Kind::Directory && namesTheRoot(entry.name))
        return Ok;
    const std::optional<QString> relative = SafeDestination::relativePathOf(entry.name);
    if (!relative) {
        m_hooks.tell(PrintableText(entry.name) + u" would land outside the destination, refused"_s);
        return Refused;
    }
    m_links.remove(*relative);
    if (entry.kind == Entry::Kind::Link) {
        m_links.insert(*relative, index);
        return Ok;
    }
    if (entry.kind == Entry::Kind::Directory)
        return createDirectory(entry, *relative);
    return extractFile(entry, *relative);
}

int Extractor::createLinks()
{
    std::vector<std::pair<zip_uint64_t, QString>> links;
    links.reserve(size_t(m_links.size()));
    for (auto it = m_links.cbegin(); it != m_links.cend(); ++it)
        links.emplace_back(it.value(), it.key());
    std::sort(links.begin(), links.end());
    for (const auto &[index, relative] : links) {
        if (!m_hooks.proceed())
            return Stopped;
        Entry entry;
        if (!describe(m_archive.zip.get(), index, &entry)) {
            m_hooks.tell(u"Entry %1 of the archive cannot be read"_s.arg(index + 1));
            return BadError;
        }
        if (const int result = extractLink(entry, relative); !goesOn(result))
            return result;
    }
    return Ok;
}

int Extractor::createDirectory(const Entry &entry, const QString &relative)
{
    const SafeDestination::Result created = m_destination.createDirectory(relative);
    return created.ok() ? Ok : creationFailure(m_hooks, entry.name, created);
}

int Extractor::extractFile(const Entry &entry, const QString &relative)
{
    FileSink sink(m_destination, relative, entry.name, m_hooks);
    if (const int result = m_reader.read(entry, sink); result != Ok)
        return result;
    return sink.finish(entry);
}

int Extractor::extractLink(const Entry &entry, const QString &relative)
{
    if (entry.stat.size > MaxLinkTarget) {
        m_hooks.tell(PrintableText(entry.name)
            + u": a link target of %1 bytes is no path"_s.arg(entry.stat.size));
        return Error;
    }
    LinkSink sink;
    if (const int result = m_reader.read(entry, sink); result != Ok)
        return result;
    const SafeDestination::Result created = m_destination.createSymlink(relative, sink.target());
    return created.ok() ? Ok : creationFailure(m_hooks, entry.name, created);
}

} // namespace

int List(const QString &archivePath, quint64 *totalSize, const Callbacks &)
{
    if (totalSize)
        *totalSize = 0;
    const Archive archive = openArchive(archivePath);
    if (archive.code != Ok)
        return archive.code;
    quint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(archive.zip.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.zip.get(), zip_uint64_t(index), 0, &stat) != 0)
            return BadError;
        // Lying sizes saturate rather than wrap.
        if ((stat.valid & ZIP_STAT_SIZE) && qAddOverflow(total, quint64(stat.size), &total))
            total = ~quint64(0);
    }
    if (totalSize)
        *totalSize = total;
    return Ok;
}

int Extract(const QString &archivePath, const QString &destination, const Callbacks &callbacks)
{
    const Archive archive = openArchive(archivePath);
    if (archive.code != Ok)
        return archive.code;
    const Hooks hooks(callbacks);
    SafeDestination target(destination, callbacks.writer);
    if (const SafeDestination::Result opened = target.open(); !opened.ok())
        return creationFailure(hooks, destination, opened);
    // The destination is often the archive's own folder.
    target.protectSet(archivePath);
    Extractor extractor(archive, target, hooks);
    return extractor.run();
}

QString LibraryVersion()
{
    return QString::fromUtf8(zip_libzip_version());
}

} // namespace ZipLayer
