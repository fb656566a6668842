// libFuzzer target for progress markers: the input is an SFV list and a
// marker, split at the first NUL. Whatever the marker holds, the statuses
// line up with the list, a marker written for the list reads back to the
// statuses it was written with, and the other lists' records survive.

#include "watch/ProgressMarker.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto copy = std::make_unique<char[]>(size);
    if (size > 0)
        std::memcpy(copy.get(), data, size);
    const QByteArrayView input(copy.get(), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArrayView listBytes = split < 0 ? input : input.first(split);
    const QByteArrayView markerBytes = split < 0 ? QByteArrayView() : input.sliced(split + 1);
    const QString list = u"a.sfv"_s;

    const QList<SfvList::Entry> entries = SfvList::parse(listBytes);
    ProgressMarker marker = ProgressMarker::parse(markerBytes);
    if (ProgressMarker::parse(marker.encode()).sections() != marker.sections())
        std::abort();
    if (const std::optional<QList<int>> statuses = marker.statusesFor(list, entries)) {
        if (statuses->size() != entries.size())
            std::abort();
        for (const int status : *statuses) {
            if (status != 0 && status != 1)
                std::abort();
        }
    }

    QList<int> written;
    for (qsizetype i = 0; i < entries.size(); ++i)
        written.append(int((i + markerBytes.size()) % 2));
    ProgressMarker others = marker;
    others.remove(list);
    marker.set(list, entries, written);
    const ProgressMarker reread = ProgressMarker::parse(marker.encode());
    if (reread.statusesFor(list, entries) != written)
        std::abort();
    ProgressMarker withoutList = reread;
    withoutList.remove(list);
    if (withoutList.sections() != others.sections())
        std::abort();
    return 0;
}
