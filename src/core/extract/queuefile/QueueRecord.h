#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One job of a queue file: 1042 bytes, no header. Two fields of 260
// UTF-16LE code units, each ended by a NUL unit (archive at 0, destination
// at 520), the result byte at 1040 and a reserved byte at 1041. Files move
// between this program and its Windows sibling both ways, so the layout is
// kept to the byte.
namespace QueueRecord {

inline constexpr qsizetype Size = 1042;
inline constexpr qsizetype FieldUnits = 260;
// A field keeps one unit for its NUL.
inline constexpr qsizetype MaxPathUnits = FieldUnits - 1;

struct Record
{
    QString archive;
    QString destination;
    int result = 0; // 0 not done, 1 succeeded, 2 failed

    friend bool operator==(const Record &, const Record &) = default;
};

// Whether a path is stored whole: at most 259 UTF-16 units, no NUL.
bool fits(const QString &path);

// Both paths must fit. Units after a field's NUL and the reserved byte are 0.
QByteArray encode(const Record &record);

// Reads exactly Size bytes at data. A result other than 1 or 2 loads as 0,
// so a damaged byte never hides a job; a field without a NUL keeps all 260
// units.
Record decode(const char *data);

// Every whole record of a file's contents; a trailing partial one is left.
QList<Record> decodeAll(const QByteArray &contents);

} // namespace QueueRecord
