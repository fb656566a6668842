#pragma once

#include <QList>
#include <QString>

// The items of one folder, read without changing the working folder.
class FolderListing final
{
public:
    enum class Kind { Folder, File, Other };

    struct Item
    {
        QString name;
        Kind kind;
    };

    FolderListing() = delete;

    // Sorted by name, without "." and "..". A symbolic link is Other, so
    // nothing that walks the listing follows one. Empty when the folder
    // cannot be read.
    static QList<Item> read(const QString &folder);
};
