#pragma once

#include "extract/SafeDestination.h"
#include "extract/zip/EntrySink.h"
#include "extract/zip/FileDescriptor.h"

#include <QString>

namespace ZipLayer {

class Hooks;
struct Entry;

// Writes one file entry under the destination.
class FileSink final : public EntrySink
{
public:
    FileSink(SafeDestination &destination, QString relative, const QString &entryName,
        const Hooks &hooks)
        : m_destination(destination)
        , m_relative(std::move(relative))
        , m_entryName(entryName)
        , m_hooks(hooks)
    { }

    int begin() override;
    int put(const char *data, size_t size) override;
    void discard(const QString &entryName) override;

    // The data is complete: stamps the file, closes it and reports it.
    int finish(const Entry &entry);

private:
    QString path() const { return m_destination.absolutePath(m_relative); }

    SafeDestination &m_destination;
    const QString m_relative;
    const QString &m_entryName;
    const Hooks &m_hooks;
    FileDescriptor m_fd;
    quint64 m_written = 0;
};

} // namespace ZipLayer
