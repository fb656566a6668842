#pragma once

#include "watch/WatchList.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// dirs.cfg, the watch list on disk: three lines per entry (include flag in
// decimal, source, destination), each ending CR LF; nothing else, so an
// empty list is an empty file.
class DirsFile final
{
public:
    DirsFile() = delete;

    // dirs.cfg in the per-user configuration folder.
    static QString defaultPath();

    // A file that is missing or cannot be read is an empty list.
    static WatchList LoadDirs(const QString &path);
    // Replaces the file as a whole; false leaves the old file as it was.
    static bool SaveDirs(const QString &path, const WatchList &list);

    // Lines are taken three at a time; a group cut short by the end is
    // dropped. The flag reads like C atoi, paths exactly as they stand.
    static WatchList decode(QByteArrayView bytes);
    static QByteArray encode(const WatchList &list);
};
