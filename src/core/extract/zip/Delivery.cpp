/*
 * Sits between a reader and its EntrySink: each piece is counted against the declared size and
 * folded into a running CRC-32 before the sink gets it, and finish compares both totals once the
 * data ends.
 */
#include "extract/zip/Delivery.h"

#include "extract/zip/EntrySink.h"
#include "extract/zip/ZipLayer.h"

#include <isa-l/crc.h>

using namespace Qt::StringLiterals;

namespace ZipLayer {

int Delivery::put(const quint8 *data, size_t size)
{
    // Checked before the sink is called, so the surplus piece itself is never written.
    if (size > m_left) {
        *m_problem = u"More data than its header declares"_s;
        return BadData;
    }
    m_left -= size;
    m_crc = crc32_gzip_refl(m_crc, data, size);
    return m_sink.put(reinterpret_cast<const char *>(data), size);
}

int Delivery::finish(std::optional<quint32> expectedCrc) const
{
    if (m_left > 0) {
        *m_problem = u"Less data than its header declares"_s;
        return BadData;
    }
    if (expectedCrc && *expectedCrc != m_crc) {
        *m_problem = u"CRC error"_s;
        return BadData;
    }
    return Ok;
}

} // namespace ZipLayer
