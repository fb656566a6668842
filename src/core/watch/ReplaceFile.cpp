#include "watch/ReplaceFile.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

bool ReplaceFile(const QString &path, const QByteArray &bytes, AtPath atPath, QString *error)
{
    if (atPath == AtPath::ReplaceLink) {
        // QSaveFile writes through a link; a link planted under one of our
        // names must not lead our write to some other file.
        const QByteArray native = QFile::encodeName(path);
        struct stat info;
        if (::lstat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode)
            && !S_ISDIR(info.st_mode))
            ::unlink(native.constData());
    }
    QSaveFile file(path);
    // commit() misses a failed flush of the last buffered bytes: flush first.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
        && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
