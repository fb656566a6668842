/*
 * Writes an extraction's entries below one root folder through a directory descriptor opened once.
 * Each create call turns a relative path into a parent-folder descriptor by walking from the root
 * with O_NOFOLLOW, one component at a time, then acts on the last name with the *at calls, so no
 * link met on the way leads elsewhere. open must succeed before any create call; otherwise
 * openParent reports EBADF. protectSet records the device and inode of the set's folder and
 * volumes, and files, symlinks and hard links are checked against them before a name is replaced.
 * writeAll pushes data through the writer in bounded pieces.
 */
#include "extract/SafeDestination.h"

#include "common/ArchiveNames.h"
#include "extract/SetVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// 128 KiB, the most handed to one write call.
constexpr qsizetype PieceBytes = 128 * 1024;

SafeDestination::Result failed(const QString &what, int error)
{
    // fd stays -1, and the system's error number is kept beside its text.
    return { SafeDestination::Status::Failed, what + u": "_s + qt_error_string(error), -1, error };
}

SafeDestination::Result refused(const QString &why)
{
    // A refusal carries no system error, so error keeps its default of 0.
    return { SafeDestination::Status::Refused, why, -1 };
}

QByteArray encoded(const QString &name)
{
    // The bytes in the local file-name encoding that the system calls take.
    return QFile::encodeName(name);
}

// Closes the descriptor it holds when it goes.
class FdGuard
{
public:
    explicit FdGuard(int fd)
        : m_fd(fd)
    { }
    ~FdGuard()
    {
        // A negative value means no descriptor was obtained, so there is nothing to close.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(FdGuard)
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Removes a file or a link of that name, never a folder.
bool removeNonFolder(int parentFd, const QByteArray &name)
{
    struct stat info = {};
    // AT_SYMLINK_NOFOLLOW inspects a link itself. A name that does not exist counts as removed.
    if (::fstatat(parentFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISDIR(info.st_mode)) {
        // errno is set so that the caller's failed() message names the reason.
        errno = EISDIR;
        return false;
    }
    return ::unlinkat(parentFd, name.constData(), 0) == 0;
}

// Creates path with its missing parents: 0, or the reason the first missing
// folder could not be made (a read-only file system, no permission), which
// a later open would only report as "No such file or directory".
int makeFolders(const QString &path)
{
    const QByteArray bytes = encoded(QDir::cleanPath(path));
    // Calls mkdir on each prefix that ends before a '/' and on the whole path. For "/a/b" that is
    // "/a", then "/a/b". The leading '/' alone is never made.
    for (qsizetype end = 1; end <= bytes.size(); ++end) {
        if (end < bytes.size() && bytes.at(end) != '/')
            continue;
        // EEXIST is passed over so existing parts are fine. Any other error stops at the first
        // folder that fails.
        if (::mkdir(bytes.left(end).constData(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

} // namespace

SafeDestination::SafeDestination(QString root, Writer writer)
    : m_root(std::move(root))
    , m_writer(std::move(writer))
{
    // Trailing slashes are removed so absolutePath adds exactly one; "/" alone stays.
    while (m_root.size() > 1 && m_root.endsWith(u'/'))
        m_root.chop(1);
}

SafeDestination::~SafeDestination()
{
    if (m_rootFd >= 0)
        ::close(m_rootFd);
}

SafeDestination::Result SafeDestination::open()
{
    // When the root is already open, a second call does nothing.
    if (m_rootFd >= 0)
        return {};
    // The mkdir result is used only to explain an open that fails.
    const int madeError = makeFolders(m_root);
    m_rootFd = ::open(encoded(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_rootFd < 0)
        return failed(m_root, errno == ENOENT && madeError != 0 ? madeError : errno);
    return {};
}

void SafeDestination::protectSet(const QString &firstVolume)
{
    const QFileInfo first(firstVolume);
    m_setName = first.fileName();
    // Each call replaces whatever an earlier call protected.
    m_setFolder.reset();
    m_setVolumes.clear();
    struct stat info = {};
    // The folder's identity lets replacesVolume recognise the set's folder however it is reached.
    if (::stat(encoded(first.absolutePath()).constData(), &info) == 0)
        m_setFolder = FileId { info.st_dev, info.st_ino };
    // A volume that is a link: both the link and the file it leads to.
    for (const QString &volume : SetVolumes(firstVolume).present()) {
        const QByteArray name = encoded(volume);
        // A volume that cannot be examined is simply left out of the list.
        if (::lstat(name.constData(), &info) == 0)
            m_setVolumes.append({ info.st_dev, info.st_ino });
        if (::stat(name.constData(), &info) == 0)
            m_setVolumes.append({ info.st_dev, info.st_ino });
    }
}

QString SafeDestination::protectedRefusal(const QString &entryName)
{
    return entryName + u" would overwrite the archive being extracted, refused"_s;
}

bool SafeDestination::replacesVolume(int parentFd, const QByteArray &name) const
{
    // Nothing is protected until protectSet has run.
    if (m_setName.isEmpty())
        return false;
    struct stat info = {};
    // First test: the name already is one of the present volumes, under any name.
    if (::fstatat(parentFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && m_setVolumes.contains(FileId { info.st_dev, info.st_ino }))
        return true;
    // Second test: a volume's name in the set's own folder. This also covers volumes not yet
    // present.
    return m_setFolder && IsVolumeName(m_setName, QFile::decodeName(name))
        && ::fstat(parentFd, &info) == 0 && FileId { info.st_dev, info.st_ino } == *m_setFolder;
}

bool SafeDestination::protects(const QString &relative)
{
    if (m_setName.isEmpty())
        return false;
    Result failure;
    QString last;
    // A folder that is not there yet holds no volume.
    const FdGuard parent(openParent(relative, &last, &failure, false));
    // A parent that cannot be opened holds nothing to replace.
    return parent.get() >= 0 && replacesVolume(parent.get(), encoded(last));
}

SafeDestination::Result SafeDestination::protectedResult(const QString &relative) const
{
    return { Status::Protected,
        absolutePath(relative) + u" is a volume of the set being extracted"_s, -1 };
}

QString SafeDestination::absolutePath(const QString &relative) const
{
    // A root of "/" gets no second slash: "/" + "a" gives "/a".
    if (m_root == u"/"_s)
        return m_root + relative;
    return m_root + u'/' + relative;
}

std::optional<QString> SafeDestination::relativePathOf(QStringView entryName)
{
    // A NUL would cut the name short in the system calls.
    if (entryName.contains(QChar(0)))
        return std::nullopt;
    QString name = entryName.toString();
    // Backslashes count as separators, so "\x" is caught as absolute by the next check.
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/'))
        return std::nullopt;

    QStringList parts;
    // SkipEmptyParts drops the empty parts of "a//b" or of a trailing '/'. Example: "./x\y/"
    // becomes "x/y".
    for (const QString &part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"."_s)
            continue;
        // ".." is refused wherever it stands, even in "a/../b".
        if (part == u".."_s)
            return std::nullopt;
        parts << part;
    }
    // A name made only of "." parts or separators has no path.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u'/');
}

int SafeDestination::openParent(
    const QString &relative, QString *lastPart, Result *failure, bool create)
{
    // Set when open was not called or failed.
    if (m_rootFd < 0) {
        *failure = failed(m_root, EBADF);
        return -1;
    }
    const QStringList parts = relative.split(u'/');
    *lastPart = parts.last();

    // The walk starts from a copy of the root descriptor, so closing each step's fd never closes
    // m_rootFd.
    int fd = ::dup(m_rootFd);
    if (fd < 0) {
        *failure = failed(m_root, errno);
        return -1;
    }
    QString walked = m_root;
    // Every part but the last is a folder to enter; the last is left to the caller.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray name = encoded(parts.at(i));
        walked += u'/' + parts.at(i);
        // O_NOFOLLOW makes a link here fail instead of being followed.
        int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST covers a folder that appeared in the meantime; the openat that follows then
            // decides.
            if (::mkdirat(fd, name.constData(), 0777) != 0 && errno != EEXIST) {
                *failure = failed(walked, errno);
                ::close(fd);
                return -1;
            }
            next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            const int error = errno;
            struct stat info = {};
            // A link is told apart so that the result is Refused rather than Failed.
            const bool isLink = ::fstatat(fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISLNK(info.st_mode);
            *failure = isLink ? refused(walked + u" is a link; nothing is written through it"_s)
                              : failed(walked, error);
            ::close(fd);
            return -1;
        }
        ::close(fd);
        // The previous level is closed only once the next one is open. The caller owns the fd that
        // is returned.
        fd = next;
    }
    return fd;
}

SafeDestination::Result SafeDestination::createDirectory(const QString &relative)
{
    Result result;
    QString last;
    const FdGuard parent(openParent(relative, &last, &result));
    if (parent.get() < 0)
        return result;
    const QByteArray name = encoded(last);
    if (::mkdirat(parent.get(), name.constData(), 0777) == 0)
        return {};
    const int error = errno;
    struct stat info = {};
    // An existing folder counts as success, and an existing link is refused. Anything else fails
    // with the mkdirat error.
    if (error == EEXIST
        && ::fstatat(parent.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(info.st_mode))
            return {};
        if (S_ISLNK(info.st_mode))
            return refused(absolutePath(relative) + u" is a link; nothing is written through it"_s);
    }
    return failed(absolutePath(relative), error);
}

SafeDestination::Result SafeDestination::createFile(const QString &relative)
{
    Result result;
    QString last;
    const FdGuard parent(openParent(relative, &last, &result));
    if (parent.get() < 0)
        return result;
    const QByteArray name = encoded(last);
    // Checked before opening, because O_TRUNC would empty a volume at once.
    if (replacesVolume(parent.get(), name))
        return protectedResult(relative);
    constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parent.get(), name.constData(), flags, 0666);
    // A link of that name is replaced by the file, never followed.
    if (fd < 0 && errno == ELOOP && removeNonFolder(parent.get(), name))
        fd = ::openat(parent.get(), name.constData(), flags, 0666);
    if (fd < 0)
        return failed(absolutePath(relative), errno);
    // The caller takes the descriptor and must close it.
    result.fd = fd;
    return result;
}

SafeDestination::Result SafeDestination::createSymlink(
    const QString &relative, const QString &target)
{
    const QString refusal
        = absolutePath(relative) + u" -> "_s + target + u" would point outside the destination"_s;
    // These text checks run first, before openParent creates any folder for the link.
    if (target.isEmpty() || target.startsWith(u'/') || target.contains(QChar(0))
        || climbsOut(relative, target))
        return refused(refusal);

    Result result;
    QString last;
    const FdGuard parent(openParent(relative, &last, &result));
    if (parent.get() < 0)
        return result;
    // This check needs the parent folders, so it runs after openParent.
    if (!staysInside(relative, target))
        return refused(refusal);

    const QByteArray name = encoded(last);
    if (replacesVolume(parent.get(), name))
        return protectedResult(relative);
    // An existing file or link of that name is removed first, because symlinkat does not replace
    // one. A folder stays, and the call fails.
    if (!removeNonFolder(parent.get(), name)
        || ::symlinkat(encoded(target).constData(), parent.get(), name.constData()) != 0)
        return failed(absolutePath(relative), errno);
    return {};
}

// Read as text: does the target climb above the root? Checked before any
// folder for the link is made.
bool SafeDestination::climbsOut(const QString &relative, const QString &target)
{
    // depth starts at the number of folders above the link's name. Example: relative "a/b/l" gives
    // depth 2; target "../../x" goes to 1, then 0, then x makes it 1, so it stays inside.
    // "../../../x" reaches -1 and is refused.
    qsizetype depth = relative.count(u'/');
    for (const QString &part : target.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".."_s) {
            if (--depth < 0)
                return true;
        } else if (part != u"."_s) {
            ++depth;
        }
    }
    return false;
}

// A ".." counts as one folder up only when the parts before it are real
// folders: through a link ("a" -> ".", then "b" -> "a/..") it would climb
// out. So every part of the target but the last must be an existing folder,
// walked without following links, and the walk must never rise above the
// root. The last part may be a link: links made here all stay inside.
bool SafeDestination::staysInside(const QString &relative, const QString &target) const
{
    // at holds the link's folder as parts counted from the root.
    QStringList at = relative.split(u'/');
    at.removeLast();
    QStringList parts = target.split(u'/', Qt::SkipEmptyParts);
    const QString lastPart = parts.isEmpty() ? QString() : parts.takeLast();
    for (const QString &part : std::as_const(parts)) {
        if (part == u"."_s)
            continue;
        if (part == u".."_s) {
            // A ".." that would rise above the root is refused.
            if (at.isEmpty())
                return false;
            at.removeLast();
            continue;
        }
        at << part;
        // Each named part must be a folder now. A link there fails the O_NOFOLLOW walk.
        if (!isRealFolder(at))
            return false;
    }
    // A final ".." must not leave from the root. Any other last part is allowed without a check.
    return lastPart != u".."_s || !at.isEmpty();
}

bool SafeDestination::isRealFolder(const QStringList &parts) const
{
    // A copy of the root, so every step closes only its own descriptor. The fd < 0 test at the top
    // of the loop also catches a failed dup.
    int fd = ::dup(m_rootFd);
    for (const QString &part : parts) {
        if (fd < 0)
            return false;
        const int next = ::openat(
            fd, encoded(part).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

SafeDestination::Result SafeDestination::createHardLink(
    const QString &relative, const QString &existingRelative)
{
    Result result;
    QString existingLast;
    // The folders of the existing entry are only opened, never created.
    const FdGuard existingParent(openParent(existingRelative, &existingLast, &result, false));
    if (existingParent.get() < 0)
        return result;
    QString last;
    const FdGuard parent(openParent(relative, &last, &result));
    if (parent.get() < 0)
        return result;
    const QByteArray name = encoded(last);
    if (replacesVolume(parent.get(), name))
        return protectedResult(relative);
    // Any file or link already at the new name is removed before linkat, which does not replace
    // one.
    if (!removeNonFolder(parent.get(), name)
        || ::linkat(existingParent.get(), encoded(existingLast).constData(), parent.get(),
               name.constData(), 0)
            != 0)
        return failed(absolutePath(relative), errno);
    return {};
}

bool SafeDestination::writeAll(int fd, const char *data, qsizetype size, QString *reason) const
{
    while (size > 0) {
        // Example: 300 KiB goes out as 128, 128 and 44 KiB, or in smaller pieces when the writer
        // takes less.
        const size_t piece = size_t(std::min(size, PieceBytes));
        const ssize_t written = m_writer ? m_writer(fd, data, piece) : ::write(fd, data, piece);
        // An interrupted call wrote nothing, so the same piece is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A device that takes nothing without an error is full.
            const int error = written == 0 ? ENOSPC : errno;
            if (reason)
                *reason = qt_error_string(error);
            return false;
        }
        // A short write advances only by what was taken, and the loop sends the rest.
        data += written;
        size -= written;
    }
    return true;
}
