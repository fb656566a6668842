#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

// One folder of a scanned tree and the archive files directly in it.
struct ScannedFolder
{
    QString path;
    QStringList archiveFiles; // names for which IsArchiveFile holds
};

// Lists a folder tree breadth first, the starting folder first, reading
// every folder once. Symbolic links to folders are not followed, so a link
// cycle cannot make the list grow without end; a link to a file counts as
// that file.
class FolderWalk final
{
public:
    class Observer
    {
    public:
        virtual ~Observer() = default;
        // Called after every 25 folders added, with the length of the list.
        virtual void listGrew(qsizetype length) = 0;
        virtual void folderUnreadable(const QString &folder, const QString &reason) = 0;
    };

    static constexpr int GrowthStep = 25;

    // Nothing when abort was set before the walk ended. The starting folder
    // must be absolute: a walk never depends on the working folder.
    static std::optional<std::vector<ScannedFolder>> Walk(
        const QString &root, const std::atomic<bool> &abort, Observer &observer);
};
