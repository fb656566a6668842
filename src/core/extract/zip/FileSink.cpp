#include "extract/zip/FileSink.h"

#include "common/PrintableText.h"
#include "extract/zip/CreationFailure.h"
#include "extract/zip/Entry.h"
#include "extract/zip/Hooks.h"
#include "extract/zip/ZipLayer.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ZipLayer {

int FileSink::begin()
{
    SafeDestination::Result created = m_destination.createFile(m_relative);
    if (!created.ok())
        return creationFailure(m_hooks, m_entryName, created);
    m_fd.reset(created.fd);
    m_written = 0;
    return Ok;
}

int FileSink::put(const char *data, size_t size)
{
    QString reason;
    if (!m_destination.writeAll(m_fd.get(), data, qsizetype(size), &reason)) {
        m_hooks.tell(u"Could not write "_s + path() + u": "_s + reason);
        return Disk;
    }
    m_written += size;
    return m_hooks.proceed() ? Ok : Stopped;
}

void FileSink::discard(const QString &entryName)
{
    if (m_fd.get() < 0)
        return;
    // Emptied through the descriptor first: even if removing fails, no
    // garbage stays behind.
    struct stat own = {};
    const bool emptied = ::ftruncate(m_fd.get(), 0) == 0;
    const bool known = ::fstat(m_fd.get(), &own) == 0;
    m_fd.reset(-1);
    // Removed only while the name still leads to the file written here.
    const QByteArray name = QFile::encodeName(path());
    struct stat named = {};
    const bool removed = known && ::lstat(name.constData(), &named) == 0
        && named.st_dev == own.st_dev && named.st_ino == own.st_ino
        && ::unlink(name.constData()) == 0;
    const QString done = removed ? u"removed"_s : emptied ? u"emptied"_s : u"could not remove"_s;
    m_hooks.tell(u"Wrong password for "_s + PrintableText(entryName) + u": "_s + done
        + u" the partly written "_s + path());
}

int FileSink::finish(const Entry &entry)
{
    // The stamp and the mode are set through the descriptor after the last
    // write; a file whose stamp could not be set is still whole.
    if (entry.stat.valid & ZIP_STAT_MTIME) {
        const timespec times[2] = { { entry.stat.mtime, 0 }, { entry.stat.mtime, 0 } };
        ::futimens(m_fd.get(), times);
    }
    // Never setuid, setgid or sticky; the owner keeps the right to replace it.
    if (entry.unixMode != 0)
        ::fchmod(m_fd.get(), (entry.unixMode & 0777) | S_IRUSR | S_IWUSR);
    if (::close(m_fd.release()) != 0 && errno != EINTR) {
        m_hooks.tell(u"Could not write "_s + path() + u": "_s + qt_error_string(errno));
        return Disk;
    }
    return m_hooks.service(path(), m_written) == 0 ? Ok : Stopped;
}

} // namespace ZipLayer
