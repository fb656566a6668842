/*
 * Converts between the fixed record bytes and Record. encode zero-fills Size bytes, writes each
 * path unit by unit in little-endian order, and sets the result byte only for 1 or 2. decode reads
 * each field up to its first NUL unit. decodeAll steps through the contents in Size strides.
 */
#include "extract/queuefile/QueueRecord.h"

#include <QtEndian>

namespace QueueRecord {

namespace {

constexpr qsizetype DestinationOffset = FieldUnits * 2;
// The offsets are in bytes, two per unit: 260*2 = 520 for the destination and 520*2 = 1040 for the
// result.
constexpr qsizetype ResultOffset = DestinationOffset * 2;

void writeField(char *field, const QString &path)
{
    // No NUL is written here. The buffer starts zeroed, and a fitting path of at most 259 units
    // leaves the field's last unit 0.
    for (qsizetype i = 0; i < path.size(); ++i)
        qToLittleEndian<quint16>(path.at(i).unicode(), field + 2 * i);
}

QString readField(const char *field)
{
    QString path;
    for (qsizetype i = 0; i < FieldUnits; ++i) {
        const char16_t unit = qFromLittleEndian<quint16>(field + 2 * i);
        if (unit == 0)
            break;
        path.append(QChar(unit));
    }
    return path;
}

} // namespace

bool fits(const QString &path)
{
    return path.size() <= MaxPathUnits && !path.contains(QChar(0));
}

QByteArray encode(const Record &record)
{
    Q_ASSERT(fits(record.archive) && fits(record.destination));
    QByteArray bytes(Size, '\0');
    writeField(bytes.data(), record.archive);
    writeField(bytes.data() + DestinationOffset, record.destination);
    if (record.result == 1 || record.result == 2)
        bytes[ResultOffset] = char(record.result);
    return bytes;
}

Record decode(const char *data)
{
    const auto stored = qint8(data[ResultOffset]);
    return { readField(data), readField(data + DestinationOffset),
        stored == 1 || stored == 2 ? int(stored) : 0 };
}

QList<Record> decodeAll(const QByteArray &contents)
{
    QList<Record> records;
    // For example, 2100 bytes give records at 0 and 1042, and the last 16 bytes are ignored.
    for (qsizetype at = 0; at + Size <= contents.size(); at += Size)
        records.append(decode(contents.constData() + at));
    return records;
}

} // namespace QueueRecord
