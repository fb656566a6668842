#pragma once

#include <QString>

#include <cstddef>

namespace ZipLayer {

// Where an entry's data goes.
class EntrySink
{
public:
    virtual ~EntrySink() = default;
    // The entry is open: get ready for its data.
    virtual int begin() = 0;
    virtual int put(const char *data, size_t size) = 0;
    // The data failed its check under a password that may be wrong: throw
    // away what came, if anything did.
    virtual void discard(const QString &entryName) = 0;
};

} // namespace ZipLayer
