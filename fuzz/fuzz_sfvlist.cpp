// libFuzzer target for SFV lists: any bytes parse, no entry holds a line
// end, and there are never more entries than lines.

#include "watch/SfvList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact-size copy, so a read past the input shows under ASan.
    const auto copy = std::make_unique<char[]>(size);
    if (size > 0)
        std::memcpy(copy.get(), data, size);
    const QByteArrayView bytes(copy.get(), qsizetype(size));

    qsizetype lines = 1;
    for (const char c : bytes) {
        if (c == '\n' || c == '\r')
            ++lines;
    }

    const QList<SfvList::Entry> entries = SfvList::parse(bytes);
    if (entries.size() > lines)
        std::abort();
    for (const SfvList::Entry &entry : entries) {
        if (entry.name.contains(u'\r') || entry.name.contains(u'\n')
            || entry.checksum.contains(u'\r') || entry.checksum.contains(u'\n'))
            std::abort();
        if (!entry.checksum.isEmpty() && entry.checksum.back().isSpace()
            && entry.checksum.back().unicode() < 0x80)
            std::abort();
    }
    return 0;
}
