/*
 * Decides whether a path lies in a folder. It first compares the cleaned spellings, then the real
 * path of the folder against the real path of the path's nearest existing ancestor.
 */
#include "extract/PathInFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool startsWithFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    if (folder == u'/')
        return path.startsWith(u'/');
    // path.at is reached only when path starts with folder and differs from it, so path is longer
    // and the index exists.
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

} // namespace

bool IsPathInFolder(const QString &path, const QString &folder)
{
    if (startsWithFolder(QDir::cleanPath(path), QDir::cleanPath(folder)))
        return true;
    // Only what exists has a real path; a folder yet to be made is compared as written.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFolder.isEmpty())
        return false;
    // Climbs from path toward '/' to the nearest existing ancestor, resolves it, and appends the
    // rest as written. Example: /dl/link/new with /dl/link leading to /data becomes /data/new.
    for (QString above = QDir::cleanPath(path); !above.isEmpty() && above != u'/';
         above = QFileInfo(above).path()) {
        const QString real = QFileInfo(above).canonicalFilePath();
        if (!real.isEmpty())
            return startsWithFolder(real + QDir::cleanPath(path).sliced(above.size()), realFolder);
    }
    return false;
}
