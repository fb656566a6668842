/*
 * Lists the entries of one folder through a directory stream opened from a descriptor, so the open
 * can refuse a link, and each entry is classified without being followed. The constructor records
 * errno when opening fails. After that, next() yields nothing, and error() tells why. next() also
 * reports read errors through the same field. linksToFile() resolves a link entry relative to the
 * open folder, not the working folder.
 */
#include "platform/DirectoryReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DirectoryReader::Kind kindOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return DirectoryReader::Kind::Folder;
    if (S_ISREG(mode))
        return DirectoryReader::Kind::File;
    return S_ISLNK(mode) ? DirectoryReader::Kind::Link : DirectoryReader::Kind::Other;
}

} // namespace

DirectoryReader::DirectoryReader(const QByteArray &path, bool followLink)
{
    // Without followLink, O_NOFOLLOW makes open fail (ELOOP) when path is itself a link, and
    // O_DIRECTORY makes it fail for anything that is not a folder.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.constData(), flags);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    // On success the stream owns fd and closedir in the destructor closes it. On failure fd is
    // still ours and is closed here.
    m_dir = ::fdopendir(fd);
    if (!m_dir) {
        m_error = errno;
        ::close(fd);
    }
}

DirectoryReader::~DirectoryReader()
{
    if (m_dir)
        ::closedir(m_dir);
}

bool DirectoryReader::next(Entry &entry)
{
    if (!m_dir)
        return false;
    for (;;) {
        // readdir returns null both at the end and on error; only a reset errno tells them apart.
        // Zero means a normal end.
        errno = 0;
        const dirent *item = ::readdir(m_dir);
        if (!item) {
            m_error = errno;
            return false;
        }
        const char *name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        entry.name = name;
        switch (item->d_type) {
        case DT_DIR:
            entry.kind = Kind::Folder;
            break;
        case DT_REG:
            entry.kind = Kind::File;
            break;
        case DT_LNK:
            entry.kind = Kind::Link;
            break;
        case DT_UNKNOWN: {
            // Some file systems leave the type to stat.
            struct stat info;
            // AT_SYMLINK_NOFOLLOW keeps a link reported as Link, matching DT_LNK. A failed stat
            // yields Other rather than an error.
            entry.kind = ::fstatat(::dirfd(m_dir), name, &info, AT_SYMLINK_NOFOLLOW) == 0
                ? kindOfMode(info.st_mode)
                : Kind::Other;
            break;
        }
        default:
            entry.kind = Kind::Other;
            break;
        }
        return true;
    }
}

bool DirectoryReader::linksToFile(const char *name) const
{
    struct stat info;
    // Flags 0 follow the link, so a link to a folder or a dangling link gives false.
    return m_dir && ::fstatat(::dirfd(m_dir), name, &info, 0) == 0 && S_ISREG(info.st_mode);
}
