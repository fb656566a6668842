/*
 * Walks a tree breadth first, using one growing vector as both queue and result. Pass i lists
 * folders[i], collects its archive names and appends its sorted subfolders at the end. Names stay
 * raw bytes until one could be an archive, and paths are decoded only when the result is built.
 */
#include "scan/FolderWalk.h"

#include "common/ArchiveNames.h"
#include "platform/DirectoryReader.h"

#include <QFile>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Every archive name has a three-character extension; testing that on the
// raw bytes spares decoding the names of all other files.
bool mayBeArchive(const char *name)
{
    // "a.part1.rar" passes on ".rar"; "README" has no dot and ".bashrc" has six characters after
    // it, so both fail.
    const char *dot = std::strrchr(name, '.');
    return dot && std::strlen(dot + 1) == 3;
}

struct PendingFolder
{
    QByteArray path;
    QStringList archiveFiles;
};

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::optional<std::vector<ScannedFolder>> FolderWalk::Walk(
    const QString &root, const std::atomic<bool> &abort, Observer &observer)
{
    std::vector<PendingFolder> folders;
    folders.push_back({ QFile::encodeName(root), {} });
    // A relative root is reported and the list emptied, so the walk returns an empty list rather
    // than nothing.
    if (!root.startsWith(u'/')) {
        observer.folderUnreadable(root, u"not an absolute path"_s);
        folders.clear();
    }
    qsizetype added = 0;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (abort)
            return std::nullopt;
        const QByteArray path = folders[i].path;
        DirectoryReader dir(path, i == 0);
        // The root "/" already ends in a slash, so it is not doubled.
        const QByteArray prefix = path.endsWith('/') ? path : path + '/';
        std::vector<QByteArray> subfolders;
        DirectoryReader::Entry entry;
        while (dir.next(entry)) {
            if (abort)
                return std::nullopt;
            // A link counts only when it points to a file; a link to a folder is neither kind here
            // and is never entered.
            const bool file = entry.kind == DirectoryReader::Kind::File
                || (entry.kind == DirectoryReader::Kind::Link && mayBeArchive(entry.name)
                    && dir.linksToFile(entry.name));
            if (entry.kind == DirectoryReader::Kind::Folder) {
                subfolders.push_back(prefix + entry.name);
                // added counts folders found, so the 25th, 50th and so on report the list length
                // so far.
                if (++added % GrowthStep == 0)
                    observer.listGrew(qsizetype(folders.size() + subfolders.size()));
            } else if (file && mayBeArchive(entry.name)) {
                const QString fileName = QFile::decodeName(entry.name);
                if (IsArchiveFile(fileName))
                    folders[i].archiveFiles.append(fileName);
            }
        }
        if (dir.error() != 0)
            observer.folderUnreadable(QFile::decodeName(path), reasonOf(dir.error()));
        // Listings come in no particular order here; sorted, a scan reports
        // the same tree the same way every time.
        std::sort(subfolders.begin(), subfolders.end());
        for (QByteArray &subfolder : subfolders)
            folders.push_back({ std::move(subfolder), {} });
        // Indexed rather than held by reference, since the push_back calls above may move the
        // vector's elements.
        folders[i].archiveFiles.sort();
    }

    std::vector<ScannedFolder> result;
    result.reserve(folders.size());
    for (PendingFolder &folder : folders)
        result.push_back({ QFile::decodeName(folder.path), std::move(folder.archiveFiles) });
    return result;
}
