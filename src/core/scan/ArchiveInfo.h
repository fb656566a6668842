#pragma once

#include <QString>
#include <QtGlobal>

// The short summary of a RAR archive's contents that the found list shows.
namespace ArchiveInfo {

// More entries than this give "Lot of files" without reading further.
inline constexpr int MaxEntries = 100;

// "Files: <n> - Total size: <size> <unit>", "Lot of files" or
// "Error reading archive". headersRead tells how many headers were asked
// of the library, the one that ended the reading included.
QString ReadArchiveInfo(const QString &path, int *headersRead = nullptr);

// The summary of entries totalling bytes unpacked.
QString Summary(int entries, quint64 bytes);

} // namespace ArchiveInfo
