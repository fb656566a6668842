#pragma once

#include <QByteArray>

#include <dirent.h>

// Reads the entries of one folder by its path, never through the working
// folder, and tells folders, files and links apart without following links.
class DirectoryReader final
{
public:
    enum class Kind { Folder, File, Link, Other };

    struct Entry
    {
        const char *name; // valid until the next call of next()
        Kind kind;
    };

    // followLink: whether a link at path itself is followed (a folder the
    // user named), or refused (a folder met while walking).
    DirectoryReader(const QByteArray &path, bool followLink);
    ~DirectoryReader();
    DirectoryReader(const DirectoryReader &) = delete;
    DirectoryReader &operator=(const DirectoryReader &) = delete;

    // The errno of opening the folder or of the last read; 0 when fine.
    int error() const { return m_error; }

    // The next entry other than "." and "..". False at the end of the folder
    // or on an error (see error()).
    bool next(Entry &entry);

    // Whether the link entry name leads to a regular file.
    bool linksToFile(const char *name) const;

private:
    DIR *m_dir = nullptr;
    int m_error = 0;
};
