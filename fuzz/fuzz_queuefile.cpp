// libFuzzer target for queue files: any bytes decode as records, and a
// record that can be stored again comes back unchanged. The same bytes read
// as the file of long paths beside a queue file merge without losing a job.

#include "extract/queuefile/LongPaths.h"
#include "extract/queuefile/QueueRecord.h"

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
    const QByteArray contents = QByteArray::fromRawData(copy.get(), qsizetype(size));

    const QList<QueueRecord::Record> records = QueueRecord::decodeAll(contents);
    if (records.size() != qsizetype(size) / QueueRecord::Size)
        std::abort();
    for (const QueueRecord::Record &record : records) {
        if (record.result < 0 || record.result > 2)
            std::abort();
        if (record.archive.size() > QueueRecord::FieldUnits
            || record.destination.size() > QueueRecord::FieldUnits)
            std::abort();
        if (!QueueRecord::fits(record.archive) || !QueueRecord::fits(record.destination))
            continue; // a field without its NUL is loaded but never written back
        const QByteArray encoded = QueueRecord::encode(record);
        if (encoded.size() != QueueRecord::Size)
            std::abort();
        if (!(QueueRecord::decode(encoded.constData()) == record))
            std::abort();
        if (QueueRecord::encode(QueueRecord::decode(encoded.constData())) != encoded)
            std::abort();
    }

    const QList<LongPaths::Job> longJobs = LongPaths::decode(contents);
    for (const LongPaths::Job &job : longJobs) {
        if (job.position < 0 || job.record.result < 0 || job.record.result > 2)
            std::abort();
    }
    if (LongPaths::decode(LongPaths::encode(longJobs)) != longJobs)
        std::abort();
    if (LongPaths::merge(records, longJobs).size() != records.size() + longJobs.size())
        std::abort();
    return 0;
}
