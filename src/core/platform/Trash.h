#pragma once

#include <QString>

// The desktop trash (freedesktop layout under $XDG_DATA_HOME/Trash). Virtual
// so a test can hand in a trash that refuses.
class Trash
{
public:
    virtual ~Trash() = default;
    // False with the reason when the entry could not be moved; the entry is
    // then where it was.
    virtual bool moveToTrash(const QString &path, QString *reason);
};
