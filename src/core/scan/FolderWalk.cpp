#include "scan/FolderWalk.h"

#include "common/ArchiveNames.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Every archive name has a three-character extension; testing that on the
// raw bytes spares decoding the names of all other files.
bool mayBeArchive(const char *name)
{
    const char *dot = std::strrchr(name, '.');
    return dot && std::strlen(dot + 1) == 3;
}

struct PendingFolder
{
    QByteArray path;
    QStringList archiveFiles;
};

class DirectoryHandle
{
public:
    explicit DirectoryHandle(const QByteArray &path, bool followLink)
    {
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
        const int fd = ::open(path.constData(), flags);
        if (fd < 0) {
            m_error = errno;
            return;
        }
        m_dir = ::fdopendir(fd);
        if (!m_dir) {
            m_error = errno;
            ::close(fd);
        }
    }
    ~DirectoryHandle()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    DirectoryHandle(const DirectoryHandle &) = delete;
    DirectoryHandle &operator=(const DirectoryHandle &) = delete;

    int error() const { return m_error; }
    int fd() const { return ::dirfd(m_dir); }

    // Nothing at the end of the listing or on an error (see error()).
    const dirent *next()
    {
        errno = 0;
        const dirent *entry = ::readdir(m_dir);
        if (!entry)
            m_error = errno;
        return entry;
    }

private:
    DIR *m_dir = nullptr;
    int m_error = 0;
};

enum class Kind { Folder, File, Other };

Kind kindOf(const DirectoryHandle &dir, const dirent &entry)
{
    unsigned char type = entry.d_type;
    struct stat info;
    if (type == DT_UNKNOWN) {
        if (::fstatat(dir.fd(), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::Other;
        type = S_ISDIR(info.st_mode) ? DT_DIR
            : S_ISREG(info.st_mode)  ? DT_REG
            : S_ISLNK(info.st_mode)  ? DT_LNK
                                     : DT_UNKNOWN;
    }
    switch (type) {
    case DT_DIR:
        return Kind::Folder;
    case DT_REG:
        return Kind::File;
    case DT_LNK:
        // Only what a link to a file names is of use; a link to a folder is
        // not walked into.
        if (mayBeArchive(entry.d_name) && ::fstatat(dir.fd(), entry.d_name, &info, 0) == 0
            && S_ISREG(info.st_mode))
            return Kind::File;
        return Kind::Other;
    default:
        return Kind::Other;
    }
}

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
    if (!root.startsWith(u'/')) {
        observer.folderUnreadable(root, u"not an absolute path"_s);
        folders.clear();
    }
    qsizetype added = 0;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (abort)
            return std::nullopt;
        const QByteArray path = folders[i].path;
        DirectoryHandle dir(path, i == 0);
        if (dir.error() != 0) {
            observer.folderUnreadable(QFile::decodeName(path), reasonOf(dir.error()));
            continue;
        }
        const QByteArray prefix = path.endsWith('/') ? path : path + '/';
        std::vector<QByteArray> subfolders;
        while (const dirent *entry = dir.next()) {
            if (abort)
                return std::nullopt;
            const char *name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            switch (kindOf(dir, *entry)) {
            case Kind::Folder:
                subfolders.push_back(prefix + name);
                if (++added % GrowthStep == 0)
                    observer.listGrew(qsizetype(folders.size() + subfolders.size()));
                break;
            case Kind::File:
                if (mayBeArchive(name)) {
                    const QString fileName = QFile::decodeName(name);
                    if (IsArchiveFile(fileName))
                        folders[i].archiveFiles.append(fileName);
                }
                break;
            case Kind::Other:
                break;
            }
        }
        if (dir.error() != 0)
            observer.folderUnreadable(QFile::decodeName(path), reasonOf(dir.error()));
        // Listings come in no particular order here; sorted, a scan reports
        // the same tree the same way every time.
        std::sort(subfolders.begin(), subfolders.end());
        for (QByteArray &subfolder : subfolders)
            folders.push_back({ std::move(subfolder), {} });
        folders[i].archiveFiles.sort();
    }

    std::vector<ScannedFolder> result;
    result.reserve(folders.size());
    for (PendingFolder &folder : folders)
        result.push_back({ QFile::decodeName(folder.path), std::move(folder.archiveFiles) });
    return result;
}
