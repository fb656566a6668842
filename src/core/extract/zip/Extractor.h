#pragma once

#include "extract/zip/EntryReader.h"

#include <QHash>
#include <QString>

#include <zip.h>

class SafeDestination;

namespace ZipLayer {

class Hooks;
struct Archive;
struct Entry;

// Walks the entries in order and makes each under the destination. Links
// come last, when every folder is in place (see SafeDestination::createSymlink()).
class Extractor
{
public:
    Extractor(const Archive &archive, SafeDestination &destination, const Hooks &hooks);

    int run();

private:
    int extractEntry(zip_uint64_t index);
    int createLinks();
    int createDirectory(const Entry &entry, const QString &relative);
    int extractFile(const Entry &entry, const QString &relative);
    int extractLink(const Entry &entry, const QString &relative);
    // Ok and Refused go on to the next entry; Refused is remembered.
    bool goesOn(int result);

    const Archive &m_archive;
    SafeDestination &m_destination;
    const Hooks &m_hooks;
    EntryReader m_reader;
    // Link entries still to make, by path; a later entry of the path replaces one.
    QHash<QString, zip_uint64_t> m_links;
    bool m_refused = false;
};

} // namespace ZipLayer
