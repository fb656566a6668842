#pragma once

#include "extract/zip/Entry.h"

#include <QString>

#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <memory>
#include <optional>

namespace ZipLayer {

// Data moves in pieces of this size: memory stays bounded, and the checkpoint
// comes after each piece.
constexpr size_t PieceSize = 128 * 1024;

struct EntryFileDeleter
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using EntryFilePtr = std::unique_ptr<zip_file_t, EntryFileDeleter>;

class Delivery;
class EntrySink;
class Hooks;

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

} // namespace ZipLayer
