/*
 * Walks a folder tree breadth first with one growing queue. Each folder in turn is read, its
 * subfolders are appended sorted to the end, and its kept files are stored sorted. The Observer
 * hears of growth, unreadable folders and each listing with files as they happen, and at the end
 * the queue becomes the result.
 */
#include "common/FolderWalk.h"

#include "platform/DirectoryReader.h"

#include <QFile>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

struct PendingFolder
{
    QByteArray path; // ends in '/'
    QStringList files;
};

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::optional<std::vector<WalkedFolder>> FolderWalk::Walk(
    const QString &root, const Rules &rules, Observer &observer)
{
    std::vector<PendingFolder> folders;
    // A relative root is reported and leaves the queue empty, so the result is an empty list
    // rather than nothing.
    if (root.startsWith(u'/'))
        folders.push_back({ QFile::encodeName(root.endsWith(u'/') ? root : root + u'/'), {} });
    else
        observer.folderUnreadable(root, u"not an absolute path"_s);

    qsizetype added = 0;
    // Indexed, because the push_back calls below may move the vector's storage.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (rules.aborted())
            return std::nullopt;
        // Copied, because the pushes below can reallocate folders while path is still used for the
        // listing report.
        const QByteArray path = folders[i].path;
        // Only the starting folder is read with the flag set.
        DirectoryReader dir(path, i == 0);
        std::vector<QByteArray> subfolders;
        DirectoryReader::Entry entry;
        while (dir.next(entry)) {
            if (rules.aborted())
                return std::nullopt;
            if (entry.kind == DirectoryReader::Kind::Folder) {
                subfolders.push_back(path + entry.name + '/');
                // For example, the 25th subfolder found anywhere in the walk reports the queue's
                // length, counting the folders still held in subfolders.
                if (++added % GrowthStep == 0)
                    observer.listGrew(qsizetype(folders.size() + subfolders.size()));
                continue;
            }
            const bool wanted = entry.kind == DirectoryReader::Kind::File
                || (entry.kind == DirectoryReader::Kind::Link && rules.fileLinks);
            if (!wanted || !rules.keep(entry.name))
                continue;
            // A link is kept only when it leads to a regular file, so links to folders never enter
            // the queue.
            if (entry.kind == DirectoryReader::Kind::Link && !dir.linksToFile(entry.name))
                continue;
            folders[i].files.append(QFile::decodeName(entry.name));
        }
        // An unreadable folder is reported but keeps its place in the result, with whatever was
        // read from it.
        if (dir.error() != 0)
            observer.folderUnreadable(QFile::decodeName(path.chopped(1)), reasonOf(dir.error()));
        // Listings come in no particular order; sorted, a walk reports the
        // same tree the same way every time.
        std::sort(subfolders.begin(), subfolders.end());
        for (QByteArray &subfolder : subfolders)
            folders.push_back({ std::move(subfolder), {} });
        folders[i].files.sort();
        if (!folders[i].files.isEmpty())
            observer.folderListed(QFile::decodeName(path), folders[i].files);
    }

    std::vector<WalkedFolder> result;
    result.reserve(folders.size());
    for (PendingFolder &folder : folders)
        result.push_back({ QFile::decodeName(folder.path), std::move(folder.files) });
    return result;
}
