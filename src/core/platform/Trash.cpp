#include "platform/Trash.h"

#include "platform/RenameWithoutReplacing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool makeFolder(const QString &path)
{
    return ::mkdir(encoded(path).constData(), 0700) == 0 || errno == EEXIST;
}

dev_t deviceOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(encoded(path).constData(), &info) == 0 ? info.st_dev : dev_t(-1);
}

// The top folder of the file system that holds path.
QString topDirectoryOf(const QString &path)
{
    const dev_t device = deviceOf(path);
    QString top = QFileInfo(path).absolutePath();
    while (top != u"/"_s) {
        const QString parent = QFileInfo(top).absolutePath();
        if (deviceOf(parent) != device)
            break;
        top = parent;
    }
    return top;
}

bool exists(const QString &path)
{
    struct stat info = {};
    return ::lstat(encoded(path).constData(), &info) == 0;
}

// Moves path into the trash folder under a name free in both files/ and
// info/: reserves it by creating its .trashinfo exclusively, then renames
// the entry into files/ without replacing anything there (a file left
// without its .trashinfo keeps its place). errno tells why when it fails;
// nothing is left behind then.
bool moveInto(const QString &trash, const QString &path, const QString &recordedPath)
{
    if (!makeFolder(trash) || !makeFolder(trash + u"/files"_s) || !makeFolder(trash + u"/info"_s))
        return false;
    const QString name = QFileInfo(path).fileName();
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString trashed = attempt == 1 ? name : name + u'.' + QString::number(attempt);
        const QString file = trash + u"/files/"_s + trashed;
        if (exists(file))
            continue;
        const QString info = trash + u"/info/"_s + trashed + u".trashinfo"_s;
        const int fd
            = ::open(encoded(info).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const QByteArray text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(recordedPath, "/")
            + "\nDeletionDate="
            + QDateTime::currentDateTime().toString(u"yyyy-MM-ddThh:mm:ss"_s).toUtf8() + '\n';
        const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
        ::close(fd);
        const int error = written ? RenameWithoutReplacing(path, file) : EIO;
        if (error == 0)
            return true;
        ::unlink(encoded(info).constData());
        if (error == EEXIST)
            continue;
        errno = error;
        return false;
    }
    errno = EEXIST;
    return false;
}

} // namespace

bool Trash::moveToTrash(const QString &path, QString *reason)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!home.isEmpty() && QDir().mkpath(home) && moveInto(home + u"/Trash"_s, absolute, absolute))
        return true;
    int error = errno;
    // Another file system: its own trash, so the entry is never copied.
    if (error == EXDEV) {
        const QString top = topDirectoryOf(absolute);
        const QString trash = top + u"/.Trash-"_s + QString::number(::getuid());
        const QString relative = QDir(top).relativeFilePath(absolute);
        if (moveInto(trash, absolute, relative))
            return true;
        error = errno;
    }
    if (reason)
        *reason = qt_error_string(error);
    return false;
}
