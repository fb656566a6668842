#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// One folder of a walked tree and the files in it that the walk kept.
struct WalkedFolder
{
    QString path; // ends in '/'
    QStringList files; // names, sorted
};

// Lists a folder tree breadth first, the starting folder first, reading
// every folder once and never through the working folder. Links to folders
// are not followed, so a link cycle cannot make the list grow without end.
class FolderWalk final
{
public:
    class Observer
    {
    public:
        virtual ~Observer() = default;
        // Called after every GrowthStep folders added, with the list's length.
        virtual void listGrew(qsizetype) { }
        virtual void folderUnreadable(const QString &, const QString &) { }
        // A folder was read: its path and the files kept, before the walk
        // goes on, so work on them can start early.
        virtual void folderListed(const QString &, const QStringList &) { }
    };

    struct Rules
    {
        // Which files to keep, by their raw name; called for every file.
        std::function<bool(const char *name)> keep;
        // Whether a link to a regular file counts as that file.
        bool fileLinks = false;
        // Looked at before every name; true stops the walk.
        std::function<bool()> aborted;
    };

    static constexpr int GrowthStep = 25;

    // Nothing when the walk was aborted. The starting folder must be
    // absolute; it may itself be a link.
    static std::optional<std::vector<WalkedFolder>> Walk(
        const QString &root, const Rules &rules, Observer &observer);
};
