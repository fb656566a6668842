/*
 * Computes a file's CRC-32 by reading it in 1 MiB blocks through a RegularFile descriptor and
 * folding each block into isa-l's reflected gzip CRC; matches compares that value with a checksum
 * as listed.
 */
#include "watch/FileCrc.h"

#include "platform/RegularFile.h"
#include "watch/Checkpoint.h"

#include <cerrno>
#include <fcntl.h>
#include <isa-l/crc.h>
#include <memory>
#include <unistd.h>

FileCrc::Result FileCrc::compute(const QString &path, const Checkpoint &checkpoint)
{
    Result result;
    const RegularFile file(path);
    const int fd = file.descriptor();
    // A negative descriptor means RegularFile refused or could not open the path; its error is
    // passed on and crc stays 0.
    if (fd < 0) {
        result.error = file.error();
        return result;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    // The buffer starts uninitialised, since read fills it before any byte is used.
    const auto block = std::make_unique_for_overwrite<unsigned char[]>(BlockSize);
    quint32 crc = 0;
    for (;;) {
        // Checked before each read, so an abort takes effect within one block.
        if (checkpoint.aborted()) {
            result.aborted = true;
            return result;
        }
        const ssize_t got = ::read(fd, block.get(), size_t(BlockSize));
        if (got < 0) {
            // An interrupted read retries the same block.
            if (errno == EINTR)
                continue;
            result.error = errno;
            return result;
        }
        if (got == 0)
            break;
        // The running value is fed back in, so the blocks chain into one CRC; starting from 0, an
        // empty file gives 0.
        crc = crc32_gzip_refl(crc, block.get(), uint64_t(got));
    }
    result.crc = crc;
    return result;
}

bool FileCrc::matches(quint32 crc, QStringView listed)
{
    // 0xABC becomes "abc", padded to "00000abc", then compared upper-case with the listed text.
    const QString computed = QString::number(crc, 16).rightJustified(8, u'0');
    return computed.toUpper() == listed.toString().toUpper();
}
