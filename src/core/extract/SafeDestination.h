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
        Protected, // the entry would replace a volume of the set being extracted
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

    // From now on no file, link or hard link replaces a volume of the set
    // that firstVolume opens: neither a file named as one in the set's
    // folder (present or not) nor one of the present volumes under any
    // other name (a hard link, a case-insensitive file system).
    void protectSet(const QString &firstVolume);
    // Would writing relative replace a volume of the protected set?
    bool protects(const QString &relative);
    // The line a driver logs for an entry refused as Protected.
    static QString protectedRefusal(const QString &entryName);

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
    // Would writing name in the folder parentFd replace a protected volume?
    bool replacesVolume(int parentFd, const QByteArray &name) const;
    Result protectedResult(const QString &relative) const;

    struct FileId
    {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const FileId &) const = default;
    };

    QString m_root;
    Writer m_writer;
    int m_rootFd = -1;
    QString m_setName; // the first volume's file name; empty: nothing protected
    std::optional<FileId> m_setFolder;
    QList<FileId> m_setVolumes;
};
