#pragma once

#include <QtGlobal>

#include <utility>

#include <unistd.h>

namespace ZipLayer {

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

} // namespace ZipLayer
