#include "extract/rar/RarDriver.h"

#include "common/ArchiveNames.h"
#include "common/LogSink.h"
#include "common/PrintableText.h"
#include "extract/JobContext.h"
#include "extract/PasswordSource.h"
#include "extract/SafeDestination.h"
#include "extract/SetVolumes.h"
#include "extract/ThreadInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Last: it defines HANDLE, UINT, LONG and friends as macros.
#include <unrar/dll.hpp>

using namespace Qt::StringLiterals;

namespace {

constexpr unsigned HostUnix = 3;

enum Redirect : unsigned {
    NoRedirect = 0,
    UnixSymlink = 1,
    WindowsSymlink = 2,
    Junction = 3,
    HardLink = 4,
    FileCopy = 5,
};

// The library hands volume names over in buffers of at least this many
// characters without saying how large they are.
constexpr std::size_t VolumeNameCapacity = 1024;
constexpr std::size_t CopyPieceSize = 128 * 1024;

// Given to the library once the user closed the password question, so the
// entries fail the way a wrong password makes them fail.
const std::wstring DummyPassword = L"KDmTLbwqpfzxyMWTQ";

QString fromWide(const wchar_t *text, std::size_t capacity)
{
    return QString::fromWCharArray(text, qsizetype(wcsnlen(text, capacity)));
}

// One entry header, copied out of the library's packed structure.
struct Entry
{
    QString name;
    QString target; // of a link, hard link or file copy
    quint64 size = 0;
    unsigned flags = 0;
    unsigned hostOs = 0;
    unsigned attributes = 0;
    unsigned redirect = NoRedirect;
    unsigned mtimeLow = 0;
    unsigned mtimeHigh = 0;

    bool isDirectory() const { return flags & RHDF_DIRECTORY; }
    bool isEncrypted() const { return flags & RHDF_ENCRYPTED; }
    bool isRegularFile() const { return !isDirectory() && redirect == NoRedirect; }
};

// The time and permission bits the archive recorded, put on the finished
// file. The system may refuse either (a FAT stick knows no modes); the data
// is what matters, so such a refusal is not an error.
void applyMetadata(int fd, const Entry &entry)
{
    // MtimeLow/High hold a FILETIME: 100 ns ticks since 1601-01-01 UTC.
    constexpr quint64 TicksPerSecond = 10'000'000;
    constexpr qint64 SecondsFrom1601To1970 = 11'644'473'600;
    const quint64 ticks = (quint64(entry.mtimeHigh) << 32) | entry.mtimeLow;
    if (ticks != 0) {
        timespec times[2] = {};
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = time_t(qint64(ticks / TicksPerSecond) - SecondsFrom1601To1970);
        times[1].tv_nsec = long(ticks % TicksPerSecond) * 100;
        futimens(fd, times);
    }
    // Never setuid, setgid or sticky from an archive.
    if (entry.hostOs == HostUnix)
        fchmod(fd, entry.attributes & 0777);
}

// The password being tried. It stays in use from pass to pass until the
// library proves it wrong; then the next candidate takes its place.
class PasswordTrial
{
public:
    explicit PasswordTrial(JobContext &context)
        : m_context(context)
    { }

    void beginOpen() { m_askedThisOpen = false; }

    // Fills the library's buffer; false when there is nothing to give.
    bool supply(wchar_t *buffer, std::size_t capacity)
    {
        m_askedThisOpen = true;
        if (!m_current)
            m_current = nextFitting(capacity);
        if (!m_current || m_current->size() >= capacity)
            return false;
        std::wmemcpy(buffer, m_current->c_str(), m_current->size() + 1);
        return true;
    }

    // After a failure the password explains: drops the candidate and says
    // whether another one may be tried.
    bool dropForRetry()
    {
        if (!m_askedThisOpen || !m_current || m_gaveUp)
            return false;
        m_current.reset();
        return true;
    }

private:
    std::optional<std::wstring> nextFitting(std::size_t capacity)
    {
        while (const std::optional<QString> candidate = m_context.passwords().next()) {
            std::wstring wide = candidate->toStdWString();
            // The library takes an empty password for none at all.
            if (!wide.empty() && wide.size() < capacity)
                return wide;
        }
        if (m_context.aborted() || !m_context.passwords().userGaveUp())
            return std::nullopt;
        m_context.log().AddError(u"Closed or timed out password dialog, failed unpacking..."_s);
        m_gaveUp = true;
        return DummyPassword;
    }

    JobContext &m_context;
    std::optional<std::wstring> m_current;
    bool m_askedThisOpen = false;
    bool m_gaveUp = false;
};

// A retry decodes again what an earlier attempt already counted; only bytes
// beyond the furthest point reached are reported, so progress never goes back.
class ProgressMark
{
public:
    void beginAttempt() { m_attempt = 0; }
    void add(JobContext &context, quint64 bytes)
    {
        m_attempt += bytes;
        if (m_attempt <= m_reported)
            return;
        context.addDoneBytes(m_attempt - m_reported);
        m_reported = m_attempt;
    }

private:
    quint64 m_attempt = 0;
    quint64 m_reported = 0;
};

// What the library's callback works with during one pass.
struct PassState
{
    JobContext &context;
    PasswordTrial &password;
    ProgressMark &progress;
    const SafeDestination *destination = nullptr; // none while listing
    int fd = -1; // the file being written
    QString writeFailure; // the system's reason when writing failed
};

int onVolume(PassState &state, const wchar_t *volume, LPARAM mode)
{
    if (mode == RAR_VOL_NOTIFY) {
        state.context.volumeOpened(fromWide(volume, VolumeNameCapacity));
        return 1;
    }
    state.context.log().AddError(
        u"Missing archive: "_s + fromWide(volume, VolumeNameCapacity) + u" please check"_s);
    return -1;
}

int onData(PassState &state, const char *data, LPARAM size)
{
    if (state.context.checkpoint())
        return -1;
    if (size <= 0)
        return 1;
    if (state.fd >= 0
        && !state.destination->writeAll(state.fd, data, qsizetype(size), &state.writeFailure))
        return -1;
    state.progress.add(state.context, quint64(size));
    return 1;
}

int onPassword(PassState &state, wchar_t *buffer, LPARAM capacity)
{
    if (capacity <= 0)
        return -1;
    return state.password.supply(buffer, std::size_t(capacity)) ? 1 : -1;
}

int CALLBACK OnLibraryMessage(UINT message, LPARAM userData, LPARAM p1, LPARAM p2)
{
    PassState &state = *reinterpret_cast<PassState *>(userData);
    switch (message) {
    case UCM_CHANGEVOLUMEW:
        return onVolume(state, reinterpret_cast<const wchar_t *>(p1), p2);
    case UCM_PROCESSDATA:
        return onData(state, reinterpret_cast<const char *>(p1), p2);
    case UCM_NEEDPASSWORDW:
        return onPassword(state, reinterpret_cast<wchar_t *>(p1), p2);
    default:
        // The 8-bit twins follow their wide forms, which were answered already;
        // 0 leaves their buffers as they are and cancels nothing.
        return 0;
    }
}

// One open of the archive set, closed when it goes out of scope.
class OpenArchive
{
public:
    OpenArchive(std::wstring &path, unsigned mode, PassState &state)
        : m_header(std::make_unique<RARHeaderDataEx>())
    {
        RAROpenArchiveDataEx data {};
        data.ArcNameW = path.data();
        data.OpenMode = mode;
        data.Callback = OnLibraryMessage;
        data.UserData = reinterpret_cast<LPARAM>(&state);
        m_handle = RAROpenArchiveEx(&data);
        m_openResult = int(data.OpenResult);
        m_flags = data.Flags;
        if (m_openResult != ERAR_SUCCESS)
            close();
        m_header->RedirName = m_target.data();
        m_header->RedirNameSize = unsigned(m_target.size());
    }
    ~OpenArchive() { close(); }
    Q_DISABLE_COPY_MOVE(OpenArchive)

    bool isOpen() const { return m_handle != nullptr; }
    int openResult() const { return m_openResult; }
    bool hasEncryptedHeaders() const { return m_flags & ROADF_ENCHEADERS; }

    int readHeader(Entry &entry)
    {
        m_target[0] = 0;
        const int result = RARReadHeaderEx(m_handle, m_header.get());
        if (result == ERAR_SUCCESS)
            entry = copyEntry();
        return result;
    }

    int process(int operation, wchar_t *destName = nullptr)
    {
        return RARProcessFileW(m_handle, operation, nullptr, destName);
    }

private:
    Entry copyEntry() const
    {
        const RARHeaderDataEx &h = *m_header;
        Entry entry;
        // Copied out of the packed structure before use: its arrays need
        // not be aligned for wchar_t.
        std::array<wchar_t, sizeof(RARHeaderDataEx::FileNameW) / sizeof(wchar_t)> name;
        std::memcpy(name.data(),
            reinterpret_cast<const char *>(&h) + offsetof(RARHeaderDataEx, FileNameW), sizeof name);
        entry.name = fromWide(name.data(), name.size());
        entry.size = (quint64(h.UnpSizeHigh) << 32) | h.UnpSize;
        entry.flags = h.Flags;
        entry.hostOs = h.HostOS;
        entry.attributes = h.FileAttr;
        entry.redirect = h.RedirType;
        entry.mtimeLow = h.MtimeLow;
        entry.mtimeHigh = h.MtimeHigh;
        if (entry.redirect != NoRedirect)
            entry.target = fromWide(m_target.data(), m_target.size());
        return entry;
    }

    void close()
    {
        if (m_handle)
            RARCloseArchive(m_handle);
        m_handle = nullptr;
    }

    HANDLE m_handle = nullptr;
    int m_openResult = ERAR_SUCCESS;
    unsigned m_flags = 0;
    std::unique_ptr<RARHeaderDataEx> m_header;
    std::array<wchar_t, 1024> m_target {};
};

// Opens a file inside root for reading without following any link on the
// way, so a file copy entry cannot read from outside the destination.
int openBeneath(const QString &root, const QString &relative)
{
    const int rootFd
        = ::open(QFile::encodeName(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return -1;
    open_how how {};
    how.flags = O_RDONLY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const int fd = int(
        ::syscall(SYS_openat2, rootFd, QFile::encodeName(relative).constData(), &how, sizeof how));
    const int error = errno;
    ::close(rootFd);
    errno = error;
    return fd;
}

// Copies everything from one open file to another; false with the reason.
bool copyData(const SafeDestination &destination, int from, int to, QString *reason)
{
    std::unique_ptr<char[]> buffer(new char[CopyPieceSize]);
    for (;;) {
        const ssize_t got = ::read(from, buffer.get(), CopyPieceSize);
        if (got == 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *reason = qt_error_string(errno);
            return false;
        }
        if (!destination.writeAll(to, buffer.get(), got, reason))
            return false;
    }
}

class RarJob
{
public:
    explicit RarJob(JobContext &context)
        : m_context(context)
        , m_archive(context.job().archive)
        , m_archiveWide(m_archive.toStdWString())
        , m_destination(context.job().destination, context.writer)
        , m_password(context)
    { }

    DriverOutcome run()
    {
        PassEnd end = repeat(&RarJob::listingPass);
        if (end == PassEnd::Done)
            end = openDestination();
        if (end == PassEnd::Done)
            end = repeat(&RarJob::extractingPass);
        if (m_context.aborted())
            return DriverOutcome::Aborted;
        if (end != PassEnd::Done)
            return DriverOutcome::Failed;
        m_context.completeProgress();
        return DriverOutcome::Succeeded;
    }

private:
    enum class PassEnd { Done, Retry, Failed, Aborted };

    PassState newState(const SafeDestination *destination)
    {
        return PassState { m_context, m_password, m_progress, destination, -1, {} };
    }

    // A pass that failed over the password runs again with the next one.
    PassEnd repeat(PassEnd (RarJob::*pass)())
    {
        PassEnd end;
        do {
            m_password.beginOpen();
            end = (this->*pass)();
        } while (end == PassEnd::Retry);
        return end;
    }

    PassEnd listingPass()
    {
        PassState state = newState(nullptr);
        OpenArchive archive(m_archiveWide, RAR_OM_LIST, state);
        if (!archive.isOpen())
            return openFailed(archive.openResult());
        quint64 total = 0;
        Entry entry;
        int result;
        while ((result = archive.readHeader(entry)) == ERAR_SUCCESS) {
            if (m_context.checkpoint())
                return PassEnd::Aborted;
            // Listing shows a file split over volumes once, with its whole size.
            if (entry.isRegularFile())
                total += entry.size;
            const int skipped = archive.process(RAR_SKIP);
            if (skipped != ERAR_SUCCESS)
                return entryFailed(skipped, entry, state);
        }
        if (result != ERAR_END_ARCHIVE)
            return headersFailed(result, archive);
        m_context.setTotalBytes(total);
        return PassEnd::Done;
    }

    PassEnd openDestination()
    {
        const SafeDestination::Result opened = m_destination.open();
        if (opened.ok()) {
            // The destination is often the archive's own folder.
            m_destination.protectSet(m_archive);
            return PassEnd::Done;
        }
        m_context.log().AddError(
            u"Could not create the folder "_s + m_destination.root() + u": "_s + opened.reason);
        return PassEnd::Failed;
    }

    PassEnd extractingPass()
    {
        PassState state = newState(&m_destination);
        m_progress.beginAttempt();
        m_refused = false;
        OpenArchive archive(m_archiveWide, RAR_OM_EXTRACT, state);
        if (!archive.isOpen())
            return openFailed(archive.openResult());
        Entry entry;
        int result;
        while ((result = archive.readHeader(entry)) == ERAR_SUCCESS) {
            m_context.currentFile(entry.name);
            offerIfArchive(entry);
            if (m_context.checkpoint())
                return PassEnd::Aborted;
            const PassEnd end = extractEntry(archive, entry, state);
            if (end != PassEnd::Done)
                return end;
        }
        if (m_context.aborted())
            return PassEnd::Aborted;
        if (result != ERAR_END_ARCHIVE)
            return headersFailed(result, archive);
        return m_refused ? PassEnd::Failed : PassEnd::Done;
    }

    void offerIfArchive(const Entry &entry)
    {
        if (!entry.isRegularFile() || !m_context.addArchivesInArchives())
            return;
        // The path the file is written to; a name that would land outside,
        // or replace a volume of this set, is never written, so it is never
        // offered either.
        const std::optional<QString> relative = SafeDestination::relativePathOf(entry.name);
        if (relative && LooksLikeArchive(*relative) && !m_destination.protects(*relative))
            m_context.offerArchive(m_destination.absolutePath(*relative));
    }

    PassEnd extractEntry(OpenArchive &archive, const Entry &entry, PassState &state)
    {
        const std::optional<QString> relative = SafeDestination::relativePathOf(entry.name);
        if (!relative)
            return skipRefused(archive, entry, state);
        if (entry.isDirectory())
            return extractDirectory(archive, entry, *relative, state);
        switch (entry.redirect) {
        case NoRedirect:
            return extractFile(archive, entry, *relative, state);
        case UnixSymlink:
            if (entry.target.isEmpty())
                return extractRar3Symlink(archive, entry, *relative, state);
            return extractSymlink(archive, entry, *relative, state, entry.target);
        case WindowsSymlink:
        case Junction:
            return extractSymlink(
                archive, entry, *relative, state, QString(entry.target).replace(u'\\', u'/'));
        case HardLink:
            return extractHardLink(archive, entry, *relative, state);
        case FileCopy:
            return extractFileCopy(archive, entry, *relative, state);
        default:
            return entryFailed(ERAR_UNKNOWN_FORMAT, entry, state);
        }
    }

    PassEnd extractDirectory(
        OpenArchive &archive, const Entry &entry, const QString &relative, PassState &state)
    {
        const SafeDestination::Result made = m_destination.createDirectory(relative);
        if (made.status == SafeDestination::Status::Refused)
            return skipRefused(archive, entry, state);
        if (!made.ok())
            return systemFailure(entry, made.reason);
        return advance(archive, entry, state);
    }

    PassEnd extractFile(
        OpenArchive &archive, const Entry &entry, const QString &relative, PassState &state)
    {
        const SafeDestination::Result created = m_destination.createFile(relative);
        if (created.status == SafeDestination::Status::Refused
            || created.status == SafeDestination::Status::Protected)
            return skipRefused(archive, entry, state, created.status);
        if (!created.ok())
            return systemFailure(entry, created.reason);
        // The library decodes and checks the CRC; onData() does the writing.
        state.fd = created.fd;
        int result = archive.process(RAR_TEST);
        if (result == ERAR_SUCCESS)
            applyMetadata(state.fd, entry);
        if (::close(state.fd) != 0 && result == ERAR_SUCCESS) {
            state.writeFailure = qt_error_string(errno);
            result = ERAR_EWRITE;
        }
        state.fd = -1;
        if (result != ERAR_SUCCESS)
            return entryFailed(result, entry, state);
        return PassEnd::Done;
    }

    PassEnd extractSymlink(OpenArchive &archive, const Entry &entry, const QString &relative,
        PassState &state, const QString &target)
    {
        const PassEnd advanced = advance(archive, entry, state);
        if (advanced != PassEnd::Done)
            return advanced;
        return linkResult(entry, m_destination.createSymlink(relative, target));
    }

    // RAR 1.5-4 keeps a link's target in its data, which the library gives
    // to nobody but its own link maker: it makes the link in a private
    // folder, which refuses targets that leave the archive, and we read the
    // target back from there.
    PassEnd extractRar3Symlink(
        OpenArchive &archive, const Entry &entry, const QString &relative, PassState &state)
    {
        if (!m_scratch)
            m_scratch = std::make_unique<QTemporaryDir>();
        if (!m_scratch->isValid())
            return systemFailure(entry, m_scratch->errorString());
        // Canonical: the library refuses ".." targets below a linked folder.
        const QString link = QFileInfo(m_scratch->path()).canonicalFilePath() + u"/link"_s;
        std::wstring linkWide = link.toStdWString();
        const int result = archive.process(RAR_EXTRACT, linkWide.data());
        if (result != ERAR_SUCCESS)
            return entryFailed(result, entry, state);
        const QByteArray linkName = QFile::encodeName(link);
        std::array<char, PATH_MAX> target;
        const ssize_t length = ::readlink(linkName.constData(), target.data(), target.size());
        ::unlink(linkName.constData());
        if (length <= 0 || std::size_t(length) >= target.size())
            return reportRefused(entry);
        return linkResult(entry,
            m_destination.createSymlink(
                relative, QFile::decodeName(QByteArray(target.data(), length))));
    }

    PassEnd extractHardLink(
        OpenArchive &archive, const Entry &entry, const QString &relative, PassState &state)
    {
        const std::optional<QString> existing = SafeDestination::relativePathOf(entry.target);
        if (!existing)
            return skipRefused(archive, entry, state);
        const PassEnd advanced = advance(archive, entry, state);
        if (advanced != PassEnd::Done)
            return advanced;
        return linkResult(entry, m_destination.createHardLink(relative, *existing));
    }

    PassEnd extractFileCopy(
        OpenArchive &archive, const Entry &entry, const QString &relative, PassState &state)
    {
        const std::optional<QString> existing = SafeDestination::relativePathOf(entry.target);
        if (!existing)
            return skipRefused(archive, entry, state);
        const PassEnd advanced = advance(archive, entry, state);
        if (advanced != PassEnd::Done)
            return advanced;
        const int from = openBeneath(m_destination.root(), *existing);
        if (from < 0)
            return systemFailure(entry, *existing + u": "_s + qt_error_string(errno));
        const SafeDestination::Result created = m_destination.createFile(relative);
        if (!created.ok()) {
            ::close(from);
            return linkResult(entry, created);
        }
        QString reason;
        bool copied = copyData(m_destination, from, created.fd, &reason);
        ::close(from);
        if (copied)
            applyMetadata(created.fd, entry);
        if (::close(created.fd) != 0 && copied) {
            reason = qt_error_string(errno);
            copied = false;
        }
        return copied ? PassEnd::Done : systemFailure(entry, reason);
    }

    // Moves the library past an entry we make ourselves.
    PassEnd advance(OpenArchive &archive, const Entry &entry, PassState &state)
    {
        const int result = archive.process(RAR_TEST);
        return result == ERAR_SUCCESS ? PassEnd::Done : entryFailed(result, entry, state);
    }

    PassEnd linkResult(const Entry &entry, const SafeDestination::Result &made)
    {
        if (made.status == SafeDestination::Status::Refused
            || made.status == SafeDestination::Status::Protected)
            return reportRefused(entry, made.status);
        if (!made.ok())
            return systemFailure(entry, made.reason);
        return PassEnd::Done;
    }

    // An entry that would land outside, or replace a volume of the set, is
    // left out; the others are still extracted, and the job fails at the end.
    PassEnd skipRefused(OpenArchive &archive, const Entry &entry, const PassState &state,
        SafeDestination::Status why = SafeDestination::Status::Refused)
    {
        reportRefused(entry, why);
        const int result = archive.process(RAR_SKIP);
        return result == ERAR_SUCCESS ? PassEnd::Done : entryFailed(result, entry, state);
    }

    PassEnd reportRefused(
        const Entry &entry, SafeDestination::Status why = SafeDestination::Status::Refused)
    {
        m_context.log().AddError(why == SafeDestination::Status::Protected
                ? SafeDestination::protectedRefusal(PrintableText(entry.name))
                : m_archive + u" contains a file that would land outside the destination: "_s
                    + PrintableText(entry.name),
            LogColours::FileError);
        m_refused = true;
        return PassEnd::Done;
    }

    PassEnd systemFailure(const Entry &entry, const QString &reason)
    {
        m_context.log().AddError(u"Could not extract "_s + PrintableText(entry.name) + u" from "_s
            + m_archive + u": "_s + reason);
        return PassEnd::Failed;
    }

    bool retryWithNextPassword(int result, bool encryptedData)
    {
        const bool password = result == ERAR_BAD_PASSWORD || result == ERAR_MISSING_PASSWORD
            || (result == ERAR_BAD_DATA && encryptedData);
        return password && m_password.dropForRetry();
    }

    PassEnd openFailed(int result)
    {
        if (m_context.aborted())
            return PassEnd::Aborted;
        if (retryWithNextPassword(result, false))
            return PassEnd::Retry;
        m_context.log().AddError(u"Was unable to open archive: "_s + m_archive);
        return PassEnd::Failed;
    }

    PassEnd headersFailed(int result, const OpenArchive &archive)
    {
        if (m_context.aborted())
            return PassEnd::Aborted;
        // A wrong key makes encrypted RAR 1.5-4 headers read as broken ones.
        if (retryWithNextPassword(result, archive.hasEncryptedHeaders()))
            return PassEnd::Retry;
        m_context.log().AddError(m_archive + headersFailure(result));
        return PassEnd::Failed;
    }

    static QString headersFailure(int result)
    {
        switch (result) {
        case ERAR_BAD_DATA:
            return u" has the fileheader broken"_s;
        case ERAR_BAD_PASSWORD:
        case ERAR_MISSING_PASSWORD:
            return u" cannot be read: wrong or missing password"_s;
        default:
            return u" is damaged or incomplete (error %1)"_s.arg(result);
        }
    }

    PassEnd entryFailed(int result, const Entry &entry, const PassState &state)
    {
        if (m_context.aborted())
            return PassEnd::Aborted;
        if (!state.writeFailure.isEmpty())
            return systemFailure(entry, state.writeFailure);
        if (retryWithNextPassword(result, entry.isEncrypted()))
            return PassEnd::Retry;
        m_context.log().AddError(
            m_archive + u" contained error with file "_s + PrintableText(entry.name),
            LogColours::FileError);
        return PassEnd::Failed;
    }

    JobContext &m_context;
    const QString m_archive;
    std::wstring m_archiveWide;
    SafeDestination m_destination;
    PasswordTrial m_password;
    ProgressMark m_progress;
    std::unique_ptr<QTemporaryDir> m_scratch;
    bool m_refused = false;
};

} // namespace

DriverOutcome RunRarDriver(JobContext &context)
{
    RarJob job(context);
    return job.run();
}

QStringList RarDriver::volumesOpenedByLibrary(const QString &archive) const
{
    return SetVolumes(archive).present();
}
