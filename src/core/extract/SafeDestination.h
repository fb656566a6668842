#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/types.h>

// The folder an extraction writes into, and the only way it writes there.
// Every entry name is checked before use; folders are walked one component
// at a time without following symbolic links, so no entry, however named
// and whatever links the archive or the user left in the folder, lands
// outside it.
class SafeDestination final
{
public:
    enum class Status {
        Ok,
        Refused, // the entry would land outside the destination
        Failed, // the system refused; reason says why
    };
    struct Result
    {
        Status status = Status::Ok;
        QString reason;
        int fd = -1; // createFile: the open file, the caller closes it
        int error = 0; // Failed: the system's error number
        bool ok() const { return status == Status::Ok; }
    };

    // write(2) or a stand-in for tests (a device that fails after N bytes).
    using Writer = std::function<ssize_t(int fd, const void *data, size_t size)>;

    explicit SafeDestination(QString root, Writer writer = {});
    ~SafeDestination();
    Q_DISABLE_COPY_MOVE(SafeDestination)

    // Creates the root folder with its parents and opens it.
    Result open();

    const QString &root() const { return m_root; }
    // root + '/' + relative.
    QString absolutePath(const QString &relative) const;

    // A stored entry name as a clean relative path: '/' and '\' separate,
    // empty and "." parts are dropped. Nothing for names that are absolute,
    // hold a ".." part or are empty.
    static std::optional<QString> relativePathOf(QStringView entryName);

    // All take a relative path from relativePathOf().
    Result createDirectory(const QString &relative);
    // Opens the file for writing (created, or truncated); a link of that
    // name is replaced, never followed. Missing parent folders are created.
    Result createFile(const QString &relative);
    // Refused when the target is absolute, climbs out of the root, or
    // leads through anything but existing folders (a link made early
    // cannot be a way out for a later one).
    Result createSymlink(const QString &relative, const QString &target);
    // A hard link to a file extracted before, both inside the root.
    Result createHardLink(const QString &relative, const QString &existingRelative);

    // Writes everything, in pieces of at most 128 KiB; false with the
    // system's reason (for example "No space left on device").
    bool writeAll(int fd, const char *data, qsizetype size, QString *reason) const;

private:
    // Opens the folder that holds relative's last part, creating missing
    // folders; returns its fd (or -1) and the last part.
    int openParent(const QString &relative, QString *lastPart, Result *failure, bool create = true);
    static bool climbsOut(const QString &relative, const QString &target);
    bool staysInside(const QString &relative, const QString &target) const;
    bool isRealFolder(const QStringList &parts) const;

    QString m_root;
    Writer m_writer;
    int m_rootFd = -1;
};
