/*
 * Gathers a link entry's data in memory as raw bytes and returns it as UTF-8 text through
 * target(); begin() and discard() both clear it, so a retried read starts empty.
 */
#pragma once

#include "extract/zip/EntrySink.h"

#include <QByteArray>
#include <QString>

namespace ZipLayer {

// Collects a link entry's target.
class LinkSink final : public EntrySink
{
public:
    int begin() override
    {
        m_target.clear();
        return Ok;
    }
    int put(const char *data, size_t size) override
    {
        m_target.append(data, qsizetype(size));
        return Ok;
    }
    void discard(const QString &) override { m_target.clear(); }

    QString target() const { return QString::fromUtf8(m_target); }

private:
    QByteArray m_target;
};

} // namespace ZipLayer
