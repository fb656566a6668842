#pragma once

#include "extract/zip/ZipLayer.h"

#include <QString>

#include <memory>

#include <sys/stat.h>
#include <zip.h>

namespace ZipLayer {

struct ArchiveDeleter
{
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDeleter>;

// The archive, opened read-only, and what the file system says about it.
struct Archive
{
    QString path;
    ArchivePtr zip;
    struct stat file = {};
    int code = Ok;
};

// Opens the archive read-only; its code says why it could not.
Archive openArchive(const QString &path);

} // namespace ZipLayer
