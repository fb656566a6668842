#pragma once

#include <QString>
#include <QStringList>

// The files of one archive set on disk, told from the path of the volume
// that opens it.
class SetVolumes final
{
public:
    explicit SetVolumes(const QString &firstVolume);

    // path names a volume of the set: a volume's name (IsVolumeName) in the
    // set's folder, however either folder is spelt (through a link, with
    // "." or "..").
    bool contains(const QString &path) const;
    // The volumes present in the set's folder, sorted by name.
    QStringList present() const;

private:
    QString m_folder;
    QString m_name;
};
