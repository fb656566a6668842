#pragma once

#include <QStringView>

// Rules that decide from a name alone whether a file is an archive, whether
// it opens a set and which files belong to a set. Paths use '/' as the folder
// separator. All are pure, cheap and accept any text.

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

// Bare file names, no folders: is fileName a volume of the set that
// firstVolume opens? The volume itself, and
//   base.rar:       base.rNN and on to base.sNN ... base.zNN (the old naming);
//   base.partN.rar: base.partM.rar, M written with as many digits as N;
//   base.NNN:       base.MMM, as many digits.
// Any other name (a ZIP, a base.rip.rar, a base.rus.srt) is not a volume.
// The base compares exactly; the letters of ".part" and of the extensions
// in any case, so that a waiting set or an entry's target is rather taken
// for a volume than not.
bool IsVolumeName(QStringView firstVolume, QStringView fileName);
