#pragma once

#include <QString>

// path is folder itself or lies somewhere below it, however either is
// spelt ("/dl/./Movie", "/dl//Movie/", through a link). "/dl/Movie 2" is
// not in "/dl/Movie".
bool IsPathInFolder(const QString &path, const QString &folder);
