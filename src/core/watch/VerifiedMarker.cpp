#include "watch/VerifiedMarker.h"

#include "watch/ReplaceFile.h"

#include <QDir>
#include <QFile>

QString VerifiedMarker::pathIn(const QString &folder)
{
    return QDir(folder).filePath(FileName);
}

bool VerifiedMarker::existsIn(const QString &folder)
{
    return QFile::exists(pathIn(folder));
}

bool VerifiedMarker::createIn(const QString &folder)
{
    return ReplaceFile(pathIn(folder), QByteArray(), AtPath::ReplaceLink);
}
