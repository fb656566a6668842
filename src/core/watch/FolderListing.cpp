/*
 * Reads one folder through DirectoryReader, keeps each entry whose name survives a round trip
 * through Qt's file name encoding, maps its kind, and returns the items sorted by name.
 */
#include "watch/FolderListing.h"

#include "platform/DirectoryReader.h"

#include <QFile>

#include <algorithm>

namespace {

FolderListing::Kind kindOf(DirectoryReader::Kind kind)
{
    // Links fall through to Other with every unknown kind, so a link to a folder is never walked
    // as a folder.
    switch (kind) {
    case DirectoryReader::Kind::Folder:
        return FolderListing::Kind::Folder;
    case DirectoryReader::Kind::File:
        return FolderListing::Kind::File;
    case DirectoryReader::Kind::Link:
    case DirectoryReader::Kind::Other:
        break;
    }
    return FolderListing::Kind::Other;
}

} // namespace

QList<FolderListing::Item> FolderListing::read(const QString &folder)
{
    QList<Item> items;
    DirectoryReader dir(QFile::encodeName(folder), true);
    DirectoryReader::Entry entry;
    while (dir.next(entry)) {
        const QByteArray raw(entry.name);
        // A name that does not survive decoding would open some other file.
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) != raw)
            continue;
        items.append(Item { name, kindOf(entry.kind) });
    }
    // QString comparison orders by UTF-16 code unit, not by locale, so the order does not depend
    // on the user's language.
    std::sort(
        items.begin(), items.end(), [](const Item &a, const Item &b) { return a.name < b.name; });
    return items;
}
