#include "extract/zip/Archive.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace ZipLayer {

namespace {

int codeOfOpenError(int zipError)
{
    switch (zipError) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_EOF:
        return NoZip;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
        return NotFound;
    case ZIP_ER_MEMORY:
        return Memory;
    default:
        return BadError;
    }
}

} // namespace

Archive openArchive(const QString &path)
{
    Archive archive;
    archive.path = path;
    // O_NONBLOCK: a FIFO named like an archive must not hang the job.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        archive.code = NotFound;
        return archive;
    }
    if (::fstat(fd, &archive.file) != 0 || !S_ISREG(archive.file.st_mode)
        || archive.file.st_size == 0) {
        // libzip would take an empty file for an empty archive; a download cut
        // to nothing is a broken one.
        archive.code = S_ISREG(archive.file.st_mode) ? NoZip : NotFound;
        ::close(fd);
        return archive;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    FILE *stream = ::fdopen(fd, "rb");
    if (!stream) {
        ::close(fd);
        archive.code = NotFound;
        return archive;
    }
    // No ZIP_CHECKCONS: it refuses sound archives of common writers (local
    // headers that differ in harmless fields); sizes and CRCs are checked on reading.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_filep_create(stream, 0, -1, &error);
    if (!source) {
        std::fclose(stream);
    } else {
        archive.zip.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
        if (!archive.zip)
            zip_source_free(source);
    }
    if (!archive.zip)
        archive.code = codeOfOpenError(zip_error_code_zip(&error));
    zip_error_fini(&error);
    return archive;
}

} // namespace ZipLayer
