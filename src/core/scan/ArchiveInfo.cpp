/*
 * Lists a RAR archive's headers through the unrar library without unpacking, counting entries and
 * adding up their unpacked sizes into a one-line summary. ListedArchive owns the library handle
 * for one listing and closes it on every exit. ReadArchiveInfo goes header by header, skipping
 * each entry's data, and stops early on bad data, on a failed skip or past MaxEntries.
 */
#include "scan/ArchiveInfo.h"

#include <memory>
#include <string>

#include <unrar/dll.hpp>

using namespace Qt::StringLiterals;

namespace ArchiveInfo {

namespace {

const QString ErrorText = u"Error reading archive"_s;

// The library fills an archive comment into this buffer; its content is not used.
constexpr unsigned CommentBufferSize = 16384;

class ListedArchive
{
public:
    // The open data points into m_path and m_comment, which are members that outlive this call.
    explicit ListedArchive(const QString &path)
        : m_path(path.toStdWString())
        , m_comment(std::make_unique<char[]>(CommentBufferSize))
    {
        RAROpenArchiveDataEx data {};
        data.ArcNameW = m_path.data();
        data.OpenMode = RAR_OM_LIST;
        data.CmtBuf = m_comment.get();
        data.CmtBufSize = CommentBufferSize;
        m_handle = RAROpenArchiveEx(&data);
        // A handle that comes back with a failed open result is closed at once, so isOpen() is
        // false after any failed open.
        if (data.OpenResult != ERAR_SUCCESS && m_handle) {
            RARCloseArchive(m_handle);
            m_handle = nullptr;
        }
    }
    ~ListedArchive()
    {
        if (m_handle)
            RARCloseArchive(m_handle);
    }
    ListedArchive(const ListedArchive &) = delete;
    ListedArchive &operator=(const ListedArchive &) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    HANDLE handle() const { return m_handle; }

private:
    std::wstring m_path;
    std::unique_ptr<char[]> m_comment;
    HANDLE m_handle = nullptr;
};

} // namespace

// The unit steps up only when bytes exceed a threshold: 1024 gives "1024.00 bytes" and 1536 gives
// "1.50 KB".
QString Summary(int entries, quint64 bytes)
{
    double divisor = 1;
    QString unit = u"bytes"_s;
    if (bytes > 1024) {
        divisor = 1024;
        unit = u"KB"_s;
    }
    if (bytes > 1048576) {
        divisor = 1048576;
        unit = u"MB"_s;
    }
    if (bytes > 1073741824) {
        divisor = 1073741824;
        unit = u"GB"_s;
    }
    return QString::asprintf("Files: %i - Total size: %.2f ", entries, double(bytes) / divisor)
        + unit;
}

QString ReadArchiveInfo(const QString &path, int *headersRead)
{
    int reads = 0;
    const auto done = [&](const QString &text) {
        if (headersRead)
            *headersRead = reads;
        return text;
    };

    ListedArchive archive(path);
    if (!archive.isOpen())
        return done(ErrorText);

    auto header = std::make_unique<RARHeaderDataEx>();
    header->CmtBuf = nullptr;
    int entries = 0;
    quint64 total = 0;
    for (;;) {
        ++reads;
        const int result = RARReadHeaderEx(archive.handle(), header.get());
        if (result == ERAR_BAD_DATA)
            return done(ErrorText);
        // Any other result, including the end of the archive, finishes the count normally.
        if (result != ERAR_SUCCESS)
            break;
        ++entries;
        // The library reports the unpacked size in two 32-bit halves; high 1 and low 0 give
        // 4294967296.
        total += quint64(header->UnpSize) | quint64(header->UnpSizeHigh) << 32;
        // With MaxEntries at 100, the 101st entry ends the listing after 101 reads.
        if (entries > MaxEntries)
            return done(u"Lot of files"_s);
        if (RARProcessFile(archive.handle(), RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS)
            return done(ErrorText);
    }
    return done(Summary(entries, total));
}

} // namespace ArchiveInfo
