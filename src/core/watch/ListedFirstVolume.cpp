#include "watch/ListedFirstVolume.h"

#include "common/ArchiveNames.h"

bool IsListedFirstVolume(QStringView name)
{
    // A name without a '.' is all extension, as in a list that says "rar".
    const bool archive = name.contains(u'.') ? IsArchiveFile(name)
                                             : IsArchiveFile(QString(u'.' + name.toString()));
    return archive && IsFirstVolume(name);
}

QString ListedFirstVolume(const QList<SfvList::Entry> &entries)
{
    QString first;
    for (const SfvList::Entry &entry : entries) {
        if (IsListedFirstVolume(entry.name))
            first = entry.name;
    }
    return first;
}
