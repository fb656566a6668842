/*
 * Entry points of the layer. List() opens the archive and sums the unpacked sizes it declares;
 * Extract() opens it again, opens the destination and hands both to an Extractor that makes the
 * entries.
 */
#include "extract/zip/ZipLayer.h"

#include "extract/SafeDestination.h"
#include "extract/zip/Archive.h"
#include "extract/zip/CreationFailure.h"
#include "extract/zip/Extractor.h"
#include "extract/zip/Hooks.h"

#include <zip.h>

namespace ZipLayer {

int List(const QString &archivePath, quint64 *totalSize, const Callbacks &)
{
    // Zeroed first, so a failed listing leaves 0 behind.
    if (totalSize)
        *totalSize = 0;
    const Archive archive = openArchive(archivePath);
    if (archive.code != Ok)
        return archive.code;
    quint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(archive.zip.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // One entry that cannot be described fails the whole listing with BadError; an entry
        // without a known size adds nothing.
        if (zip_stat_index(archive.zip.get(), zip_uint64_t(index), 0, &stat) != 0)
            return BadError;
        // Lying sizes saturate rather than wrap.
        if ((stat.valid & ZIP_STAT_SIZE) && qAddOverflow(total, quint64(stat.size), &total))
            total = ~quint64(0);
    }
    if (totalSize)
        *totalSize = total;
    return Ok;
}

int Extract(const QString &archivePath, const QString &destination, const Callbacks &callbacks)
{
    const Archive archive = openArchive(archivePath);
    if (archive.code != Ok)
        return archive.code;
    const Hooks hooks(callbacks);
    SafeDestination target(destination, callbacks.writer);
    if (const SafeDestination::Result opened = target.open(); !opened.ok())
        return creationFailure(hooks, destination, opened);
    // The destination is often the archive's own folder.
    target.protectSet(archivePath);
    Extractor extractor(archive, target, hooks);
    return extractor.run();
}

QString LibraryVersion()
{
    return QString::fromUtf8(zip_libzip_version());
}

} // namespace ZipLayer
