#pragma once

#include <QString>

#include <cstddef>
#include <optional>

namespace ZipLayer {

// Never leaves the layer: the data failed a check (CRC, size, inflate). That is
// a damaged entry, or a wrong password that slipped past the password check.
constexpr int BadData = -1;

class EntrySink;

// Hands an entry's data on to its sink, refusing more than the entry declares,
// and keeps the CRC of what passed.
class Delivery
{
public:
    Delivery(quint64 declared, EntrySink &sink, QString *problem)
        : m_left(declared)
        , m_sink(sink)
        , m_problem(problem)
    { }

    int put(const quint8 *data, size_t size);
    // After the last piece; the CRC only where libzip did not check it.
    int finish(std::optional<quint32> expectedCrc) const;

private:
    quint64 m_left;
    quint32 m_crc = 0;
    EntrySink &m_sink;
    QString *m_problem;
};

} // namespace ZipLayer
