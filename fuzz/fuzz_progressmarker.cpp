// libFuzzer target for progress markers: the input is an SFV list and a
// marker, split at the first NUL. Whatever the marker holds, the statuses
// line up with the list, and a marker written for the list reads back to
// the statuses it was written with.

#include "watch/ProgressMarker.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto copy = std::make_unique<char[]>(size);
    if (size > 0)
        std::memcpy(copy.get(), data, size);
    const QByteArrayView input(copy.get(), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArrayView listBytes = split < 0 ? input : input.first(split);
    const QByteArrayView markerBytes = split < 0 ? QByteArrayView() : input.sliced(split + 1);

    const QList<SfvList::Entry> entries = SfvList::parse(listBytes);
    const QList<ProgressMarker::Line> marker = ProgressMarker::parse(markerBytes);
    const QList<int> statuses = ProgressMarker::statusesFor(entries, marker);
    if (statuses.size() != entries.size())
        std::abort();
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        if (statuses.at(i) != 0 && statuses.at(i) != 1)
            std::abort();
        if (statuses.at(i) == 1
            && !(marker.at(i).matched && marker.at(i).name == entries.at(i).name))
            std::abort();
    }

    QList<int> written;
    for (qsizetype i = 0; i < entries.size(); ++i)
        written.append(int((i + markerBytes.size()) % 2));
    const QByteArray encoded = ProgressMarker::encode(entries, written);
    if (ProgressMarker::statusesFor(entries, ProgressMarker::parse(encoded)) != written)
        std::abort();
    return 0;
}
