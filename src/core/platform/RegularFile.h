#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// A regular file opened for reading. Folders hold what others put there, so
// a FIFO, a device or a folder is refused without blocking, and a link too
// when asked. The descriptor is closed with the object.
class RegularFile final
{
    Q_DISABLE_COPY_MOVE(RegularFile)

public:
    enum class Links { Follow, Refuse };

    explicit RegularFile(const QString &path, Links links = Links::Follow);
    ~RegularFile();

    // -1 when the file could not be opened; error() then tells why.
    int descriptor() const { return m_fd; }
    int error() const { return m_error; }

    // The whole contents; nothing (error() set, EFBIG when too long) on
    // failure or when there are more than maxSize bytes.
    std::optional<QByteArray> readAll(qint64 maxSize);

private:
    int m_fd = -1;
    int m_error = 0;
};
