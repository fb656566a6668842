/*
 * Finds an archive set from its first volume's folder and file name, and tests or lists volumes by
 * IsVolumeName. contains compares another path's name by that rule and its folder first as text,
 * then by canonical path. present lists the matching files in the folder.
 */
#include "extract/SetVolumes.h"

#include "common/ArchiveNames.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Cleaned, so that "/dl/./a" and "/dl//a" have the folder "/dl".
void splitPath(const QString &path, QString *folder, QString *name)
{
    const QString clean = QDir::cleanPath(path);
    // With no slash the folder is empty and the whole path is the name; otherwise the folder keeps
    // its trailing '/'.
    const qsizetype slash = clean.lastIndexOf(u'/');
    *folder = slash < 0 ? QString() : clean.left(slash + 1);
    *name = clean.sliced(slash + 1);
}

bool sameFolder(const QString &one, const QString &other)
{
    if (one == other)
        return true;
    // Canonical paths resolve links and exist only for folders that are present, so a missing
    // folder never matches another spelling.
    const QString canonical = QFileInfo(one).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(other).canonicalFilePath();
}

} // namespace

SetVolumes::SetVolumes(const QString &firstVolume)
{
    splitPath(firstVolume, &m_folder, &m_name);
}

bool SetVolumes::contains(const QString &path) const
{
    QString folder;
    QString name;
    splitPath(path, &folder, &name);
    return IsVolumeName(m_name, name) && sameFolder(m_folder, folder);
}

QStringList SetVolumes::present() const
{
    // An empty folder means the current folder.
    const QDir dir(m_folder.isEmpty() ? QStringLiteral(".") : m_folder);
    QStringList volumes;
    // Only files are listed, sorted by name. Hidden and System make sure no volume is missed
    // because of its name or type.
    for (const QString &name :
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (IsVolumeName(m_name, name))
            volumes << dir.filePath(name);
    }
    return volumes;
}
