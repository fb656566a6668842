/*
 * Opens a path for reading only when it is a regular file. The open is non-blocking so that a FIFO
 * or device cannot stall the check. O_NONBLOCK is cleared once fstat confirms a regular file. On
 * any failure the descriptor is closed and errno is kept in m_error. readAll() then returns
 * nothing.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFile::RegularFile(const QString &path, Links links)
{
    // O_NONBLOCK keeps the open of a FIFO without writer from hanging; the
    // type is checked before anything is read.
    const int flags
        = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0)
        m_error = errno;
    else if (!S_ISREG(info.st_mode))
        m_error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else if (const int status = ::fcntl(fd, F_GETFL);
             status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        m_error = errno;
    if (m_error != 0)
        ::close(fd);
    else
        m_fd = fd;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<QByteArray> RegularFile::readAll(qint64 maxSize)
{
    if (m_fd < 0)
        return std::nullopt;
    QByteArray contents;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(m_fd, block, sizeof block);
        if (got < 0) {
            // A read interrupted by a signal is retried rather than treated as an error.
            if (errno == EINTR)
                continue;
            m_error = errno;
            return std::nullopt;
        }
        if (got == 0)
            return contents;
        // The limit is checked before appending, and a file of exactly maxSize bytes passes. For
        // example, with maxSize 100000, the second 65536-byte block would make 131072, so EFBIG is
        // reported.
        if (contents.size() + got > maxSize) {
            m_error = EFBIG;
            return std::nullopt;
        }
        contents.append(block, got);
    }
}
