#include "platform/RenameWithoutReplacing.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int RenameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;

    struct stat info = {};
    if (::lstat(source.constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode)) {
        // A second name made exclusively, then the first one let go.
        if (::link(source.constData(), target.constData()) != 0)
            return errno;
        return ::unlink(source.constData()) == 0 ? 0 : errno;
    }
    // rename replaces a folder only while it is empty: the fresh one.
    if (::mkdir(target.constData(), 0700) != 0)
        return errno;
    if (::rename(source.constData(), target.constData()) == 0)
        return 0;
    const int error = errno;
    ::rmdir(target.constData());
    return error;
}
