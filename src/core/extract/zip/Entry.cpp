/*
 * Builds an Entry from libzip's central-directory stat and the external attributes, then
 * classifies it as directory, link or file.
 */
#include "extract/zip/Entry.h"

namespace ZipLayer {

namespace {

Entry::Kind kindOf(const QString &name, mode_t unixMode)
{
    // A trailing slash or backslash marks a directory even when no Unix mode was stored; with mode
    // 0 and no such slash the entry is a File.
    if (name.endsWith(u'/') || name.endsWith(u'\\') || S_ISDIR(unixMode))
        return Entry::Kind::Directory;
    if (S_ISLNK(unixMode))
        return Entry::Kind::Link;
    return Entry::Kind::File;
}

} // namespace

bool describe(zip_t *zip, zip_uint64_t index, Entry *entry)
{
    constexpr zip_uint64_t needed
        = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    zip_stat_init(&entry->stat);
    // All four of name, size and both methods must be valid, because readers use each of them;
    // otherwise describe fails instead of guessing.
    if (zip_stat_index(zip, index, 0, &entry->stat) != 0 || (entry->stat.valid & needed) != needed)
        return false;
    entry->index = index;
    entry->name = QString::fromUtf8(entry->stat.name);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Unix writers keep st_mode in the upper 16 bits, e.g. attributes 0x81A40000 give mode
    // 0100644, a regular file.
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) == 0
        && opsys == ZIP_OPSYS_UNIX)
        entry->unixMode = mode_t(attributes >> 16);
    entry->kind = kindOf(entry->name, entry->unixMode);
    return true;
}

} // namespace ZipLayer
