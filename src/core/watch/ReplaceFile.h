#pragma once

#include <QByteArray>
#include <QString>

// What to do when path is a symbolic link (or a FIFO, a device …).
enum class AtPath {
    FollowLink, // replace the file it leads to, as for the user's own files
    ReplaceLink, // replace the entry itself, in folders others fill
};

// Replaces path with bytes as a whole: readers see the old file or the new
// one, never a part. On failure the old file stays and error gets the reason.
bool ReplaceFile(
    const QString &path, const QByteArray &bytes, AtPath atPath, QString *error = nullptr);
