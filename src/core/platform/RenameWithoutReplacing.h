#pragma once

#include <QString>

// Renames from to to, but never over an existing entry: 0, or the errno
// (EEXIST when to is taken). Where the file system has no RENAME_NOREPLACE,
// the name is claimed first (a hard link for a file, an empty folder for a
// folder), so the answer is still atomic.
int RenameWithoutReplacing(const QString &from, const QString &to);
