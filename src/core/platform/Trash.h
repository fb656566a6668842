#pragma once

#include <QString>

// The desktop trash in the freedesktop layout: the home trash under
// $XDG_DATA_HOME/Trash, or, for a file on another file system, that file
// system's own $topdir/.Trash-$uid. An entry is moved there with its
// .trashinfo, so the file manager can put it back; when neither trash can
// take it, it stays where it was. Virtual so a test can hand in a trash
// that refuses.
class Trash
{
public:
    virtual ~Trash() = default;
    // False with the reason when the entry could not be moved.
    virtual bool moveToTrash(const QString &path, QString *reason);
};
