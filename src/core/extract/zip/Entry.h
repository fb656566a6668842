#pragma once

#include <QString>

#include <sys/stat.h>
#include <zip.h>

namespace ZipLayer {

// One entry as the central directory describes it.
struct Entry
{
    enum class Kind { File, Directory, Link };

    zip_uint64_t index = 0;
    zip_stat_t stat = {};
    QString name;
    Kind kind = Kind::File;
    mode_t unixMode = 0; // 0 when the entry carries none

    bool encrypted() const { return stat.encryption_method != ZIP_EM_NONE; }
};

// Reads the entry at index from the central directory; false when it cannot.
bool describe(zip_t *zip, zip_uint64_t index, Entry *entry);

} // namespace ZipLayer
