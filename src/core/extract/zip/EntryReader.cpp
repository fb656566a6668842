/*
 * Reads one entry's data through libzip into an EntrySink and checks it on the way. read repeats
 * attempt while an encrypted entry fails its data checks and no password has yet been proven,
 * dropping the sink's partial output and the password so the next attempt asks Hooks again.
 * attempt opens a stream (open picks raw copy, ISA-L inflate or libzip decoding, and openEncrypted
 * loops over passwords) and pumps its pieces through a Delivery that counts bytes and keeps the
 * CRC. Every piece passes through the shared m_buffers, and m_problem gathers the message that
 * read reports once per entry.
 */
#include "extract/zip/EntryReader.h"

#include "common/PrintableText.h"
#include "extract/zip/Delivery.h"
#include "extract/zip/EntrySink.h"
#include "extract/zip/Hooks.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ZipLayer {

namespace {

// libzip before 1.9 holds WinZip AES entries of the AE-2 kind to their CRC
// field, which is 0 by design, and fails each one with a CRC error at its end;
// the same error also means a failed authentication. Such an entry is
// authenticated here with its HMAC; libzip then only decrypts it.
bool hasBlankAesCrc(const Entry &entry)
{
    const quint16 method = entry.stat.encryption_method;
    const bool aes
        = method == ZIP_EM_AES_128 || method == ZIP_EM_AES_192 || method == ZIP_EM_AES_256;
    // Only an AES entry whose CRC is known and zero counts; an AES entry with a nonzero CRC keeps
    // libzip's own CRC check.
    return aes && (entry.stat.valid & ZIP_STAT_CRC) && entry.stat.crc == 0;
}

qsizetype aesKeyLength(quint16 method)
{
    // AES-128, -192 and -256 take 16, 24 and 32 key bytes; other methods fall to 32, but only AES
    // entries reach this.
    return method == ZIP_EM_AES_128 ? 16 : method == ZIP_EM_AES_192 ? 24 : 32;
}

// PBKDF2 with HMAC-SHA1 and WinZip's 1000 rounds.
QByteArray winZipKeys(const QByteArray &password, const QByteArray &salt, qsizetype length)
{
    // The password keys the HMAC; each 20-byte block XORs 1000 rounds, the first over salt plus
    // the big-endian block number, each later one over the previous round. AES-256 asks for 66
    // bytes, so four blocks (80 bytes) are made and cut to 66.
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

} // namespace

int EntryReader::read(const Entry &entry, EntrySink &sink)
{
    for (;;) {
        m_problem.clear();
        const int result = attempt(entry, sink);
        // Bad data on an encrypted entry before any password has worked is taken as a wrong
        // password: the partial output is discarded and the password forgotten so openEncrypted
        // asks again; declining the prompt ends the loop with BadPassword.
        if (result == BadData && entry.encrypted() && !m_passwordProven) {
            sink.discard(entry.name);
            m_password.reset();
            continue;
        }
        if (!m_problem.isEmpty())
            m_hooks.tell(PrintableText(entry.name) + u": "_s + m_problem);
        // From now on, bad data in later encrypted entries counts as damage, not as a wrong
        // password.
        if (result == Ok && entry.encrypted())
            m_passwordProven = true;
        // BadData never leaves the layer; callers see Error.
        return result == BadData ? Error : result;
    }
}

int EntryReader::attempt(const Entry &entry, EntrySink &sink)
{
    Stream stream;
    if (const int opened = open(entry, &stream); opened != Ok)
        return opened;
    // The sink is begun only once the stream has opened, so nothing is started for an entry that
    // cannot be read.
    if (const int begun = sink.begin(); begun != Ok)
        return begun;
    Delivery delivery(entry.stat.size, sink, &m_problem);
    const int result = stream.decoding == Decoding::Inflate ? inflate(stream.file.get(), delivery)
                                                            : copy(stream, delivery);
    if (result != Ok)
        return result;
    // When libzip decoded the data it checked the CRC itself, so finish then only checks the size;
    // otherwise the central-directory CRC is compared here.
    return delivery.finish(
        stream.decoding == Decoding::Libzip ? std::nullopt : std::optional(entry.stat.crc));
}

int EntryReader::checkSupported(const Entry &entry) const
{
    // Unsupported methods are reported by number and refused before any stream is opened.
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
    // ZIP_FL_COMPRESSED yields the bytes as stored, skipping libzip's decompression and its CRC
    // check.
    stream->file.reset(zip_fopen_index(m_zip, entry.index, raw ? ZIP_FL_COMPRESSED : 0));
    return stream->file ? Ok : openFailure(entry);
}

int EntryReader::openEncrypted(const Entry &entry, Stream *stream)
{
    for (;;) {
        if (!m_password) {
            // A fresh password is unproven until some entry reads correctly with it.
            m_password = m_hooks.password(entry.name);
            m_passwordProven = false;
            if (!m_password)
                return BadPassword;
        }
        stream->file.reset(
            zip_fopen_index_encrypted(m_zip, entry.index, 0, m_password->toUtf8().constData()));
        if (stream->file) {
            stream->blankCrcFails = hasBlankAesCrc(entry);
            // Remembered so copy can ignore the false CRC error libzip raises at the end of such
            // an entry.
            return stream->blankCrcFails ? authenticate(entry) : Ok;
        }
        // Only a wrong password asks again; any other open error ends the loop.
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
    // Inconsistencies of the archive itself map to BadError, apart from the Error of other
    // failures.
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
    // E.g. AES-256: 16 bytes of salt plus 2 check bytes make an 18-byte header; the 66 derived
    // bytes are the encryption key, then the 32-byte HMAC key, then the 2 check bytes. The
    // encrypted data is comp_size minus 28.
    const qsizetype headerLength = keyLength / 2 + CheckLength;
    if (!(entry.stat.valid & ZIP_STAT_COMP_SIZE)
        || entry.stat.comp_size < quint64(headerLength + MacLength)) {
        m_problem = u"Encrypted data too short"_s;
        return BadData;
    }
    // ZIP_FL_ENCRYPTED reads the stored bytes without decrypting them, so the HMAC covers exactly
    // what the archive holds.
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
        // The stream ended before comp_size was reached.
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
    // Both the check bytes and the first 10 bytes of the HMAC must match; BadData here lets read
    // treat an unproven password as wrong.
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
    // A negative count from zip_fread means an error, taken from the file so the reason can be
    // reported.
    return size >= 0 ? Piece { size, nullptr } : Piece { 0, zip_file_get_error(file) };
}

int EntryReader::readFailure(zip_error_t *error)
{
    // Data and consistency errors become BadData, which read may retry with another password;
    // memory maps to Memory and the rest to Error.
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
    // A short read, e.g. 12 of 18 header bytes, means the entry is truncated.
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
        // A zero-byte read is the end of data; Delivery::finish then checks the size.
        if (piece.size == 0)
            return Ok;
        if (const int result = delivery.put(m_buffers->in, size_t(piece.size)); result != Ok)
            return result;
    }
}

int EntryReader::inflate(zip_file_t *file, Delivery &delivery)
{
    inflate_state &state = m_buffers->inflater;
    // The inflater lives in m_buffers and is reset for each entry.
    isal_inflate_init(&state);
    // Raw deflate, with no zlib or gzip header and no checksum of its own, as ZIP stores it; the
    // CRC is kept by Delivery.
    state.crc_flag = ISAL_DEFLATE;
    bool inputEnded = false;
    for (;;) {
        // Input is refilled only once consumed; an empty read sets inputEnded and hands the
        // inflater zero bytes.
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
        // Each call gets the whole output buffer, and what it produced goes straight to Delivery.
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
        // The final deflate block is done; any input left after it is not read.
        if (state.block_state == ISAL_BLOCK_FINISH)
            return Ok;
        // Without progress, more calls would loop for ever.
        if (produced == 0 && state.avail_in == inputBefore && (inputEnded || inputBefore > 0)) {
            // With input ended the stream is truncated; with unread input that brings no progress
            // the data is invalid.
            m_problem = inputEnded ? u"Compressed data ends early"_s : u"Compressed data invalid"_s;
            return BadData;
        }
    }
}

} // namespace ZipLayer
