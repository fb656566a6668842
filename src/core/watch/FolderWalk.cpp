/*
 * Breadth-first order comes from using the growing list itself as the queue: next moves through it
 * while each folder read appends the subfolders found there.
 */
#include "watch/FolderWalk.h"

#include "watch/Checkpoint.h"
#include "watch/FolderListing.h"

std::optional<QStringList> WalkFolders(const QString &root, const Checkpoint &checkpoint)
{
    QStringList folders { root };
    for (qsizetype next = 0; next < folders.size(); ++next) {
        const QString parent = folders.at(next);
        for (const FolderListing::Item &item : FolderListing::read(parent)) {
            if (checkpoint.aborted())
                return std::nullopt;
            if (item.kind == FolderListing::Kind::Folder)
                folders.append(parent + item.name + u'/');
        }
    }
    return folders;
}
