#pragma once

#include <QStringView>

// Rules that decide from a name alone whether a file is an archive and
// whether it opens a set. Paths use '/' as the folder separator. All four are
// pure, cheap and accept any text.

// The extension (text after the last '.'), upper-cased, is RAR, 001 or ZIP.
// R00, 002 and the like are later volumes and never count.
bool IsArchiveFile(QStringView fileName);

// Applied to the whole path: the first lower-case ".part" decides, even when
// it sits in a folder name. Without one, every file opens its set.
bool IsFirstVolume(QStringView path);

// The upper-cased name holds .RAR, .001 or .ZIP anywhere.
bool LooksLikeArchive(QStringView fileName);

// The text after the last '.' of the path, upper-cased, is ZIP.
bool IsZipName(QStringView path);
