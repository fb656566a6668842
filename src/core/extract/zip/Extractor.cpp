/*
 * Extracts every entry of an opened archive under the destination, in index order. run() hands
 * each index to extractEntry(), which describes the entry, skips folder entries that name the
 * root, turns the name into a relative path and routes the entry to the folder, file or link step.
 * Link entries are only recorded in m_links during the loop and are made afterwards by
 * createLinks(). File and link data pass through the one shared EntryReader into a FileSink or a
 * LinkSink. goesOn() folds every result into m_refused, so a refusal lets the loop continue but
 * still makes run() answer Refused.
 */
#include "extract/zip/Extractor.h"

#include "common/PrintableText.h"
#include "extract/SafeDestination.h"
#include "extract/zip/Archive.h"
#include "extract/zip/CreationFailure.h"
#include "extract/zip/FileSink.h"
#include "extract/zip/Hooks.h"
#include "extract/zip/LinkSink.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace ZipLayer {

namespace {

// A longer link target is no path this system could follow.
constexpr quint64 MaxLinkTarget = 4095;

// A folder entry such as "./" names the destination itself: nothing to make.
bool namesTheRoot(const QString &name)
{
    // Backslashes count as separators too. "./" splits into "." and "", so it names the root;
    // ".\\a" keeps "a", so it does not.
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return std::all_of(parts.cbegin(), parts.cend(),
        [](const QString &part) { return part.isEmpty() || part == u"."_s; });
}

} // namespace

Extractor::Extractor(const Archive &archive, SafeDestination &destination, const Hooks &hooks)
    : m_archive(archive)
    , m_destination(destination)
    , m_hooks(hooks)
    , m_reader(archive.zip.get(), hooks)
{ }

// A refused entry is told and skipped; the others are still made, and the
// archive counts as refused at the end.
int Extractor::run()
{
    const zip_int64_t count = zip_get_num_entries(m_archive.zip.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        if (!m_hooks.proceed())
            return Stopped;
        if (const int result = extractEntry(zip_uint64_t(index)); !goesOn(result))
            return result;
    }
    if (const int result = createLinks(); result != Ok)
        return result;
    // Refused is answered only after every other entry and link was made; a hard failure has
    // already returned before this line.
    return m_refused ? Refused : Ok;
}

bool Extractor::goesOn(int result)
{
    m_refused = m_refused || result == Refused;
    return result == Ok || result == Refused;
}

int Extractor::extractEntry(zip_uint64_t index)
{
    Entry entry;
    if (!describe(m_archive.zip.get(), index, &entry)) {
        m_hooks.tell(u"Entry %1 of the archive cannot be read"_s.arg(index + 1));
        return BadError;
    }
    if (entry.kind == Entry::Kind::Directory && namesTheRoot(entry.name))
        return Ok;
    const std::optional<QString> relative = SafeDestination::relativePathOf(entry.name);
    if (!relative) {
        m_hooks.tell(PrintableText(entry.name) + u" would land outside the destination, refused"_s);
        return Refused;
    }
    // A later entry of the same path drops a pending link. With a link at index 2 and a file at
    // index 5 both named "a", no link is made for "a"; a link that follows a file enters the map
    // again.
    m_links.remove(*relative);
    if (entry.kind == Entry::Kind::Link) {
        m_links.insert(*relative, index);
        return Ok;
    }
    if (entry.kind == Entry::Kind::Directory)
        return createDirectory(entry, *relative);
    return extractFile(entry, *relative);
}

int Extractor::createLinks()
{
    std::vector<std::pair<zip_uint64_t, QString>> links;
    links.reserve(size_t(m_links.size()));
    for (auto it = m_links.cbegin(); it != m_links.cend(); ++it)
        links.emplace_back(it.value(), it.key());
    // QHash order is arbitrary. Sorting the pairs by their distinct indexes makes links in archive
    // order, so messages and the first failure follow that order.
    std::sort(links.begin(), links.end());
    for (const auto &[index, relative] : links) {
        if (!m_hooks.proceed())
            return Stopped;
        Entry entry;
        // Only the index was kept, so the entry is described again here.
        if (!describe(m_archive.zip.get(), index, &entry)) {
            m_hooks.tell(u"Entry %1 of the archive cannot be read"_s.arg(index + 1));
            return BadError;
        }
        if (const int result = extractLink(entry, relative); !goesOn(result))
            return result;
    }
    return Ok;
}

int Extractor::createDirectory(const Entry &entry, const QString &relative)
{
    const SafeDestination::Result created = m_destination.createDirectory(relative);
    return created.ok() ? Ok : creationFailure(m_hooks, entry.name, created);
}

int Extractor::extractFile(const Entry &entry, const QString &relative)
{
    FileSink sink(m_destination, relative, entry.name, m_hooks);
    if (const int result = m_reader.read(entry, sink); result != Ok)
        return result;
    return sink.finish(entry);
}

int Extractor::extractLink(const Entry &entry, const QString &relative)
{
    // Checked before reading, so an oversized target is never gathered in memory. Error is neither
    // Ok nor Refused, so goesOn() stops the run.
    if (entry.stat.size > MaxLinkTarget) {
        m_hooks.tell(PrintableText(entry.name)
            + u": a link target of %1 bytes is no path"_s.arg(entry.stat.size));
        return Error;
    }
    LinkSink sink;
    if (const int result = m_reader.read(entry, sink); result != Ok)
        return result;
    const SafeDestination::Result created = m_destination.createSymlink(relative, sink.target());
    return created.ok() ? Ok : creationFailure(m_hooks, entry.name, created);
}

} // namespace ZipLayer
