/*
 * Checks at load time that the library version from the query is at least 1.7, keeping the reason
 * for the developer line when it is not.
 */
#include "extract/zip/UnzipLibrary.h"

#include "extract/zip/ZipLayer.h"

#include <QStringList>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// zip_encryption_method_supported() and zip_compression_method_supported(),
// which the layer asks before reading an entry, came with libzip 1.7.
constexpr std::pair<int, int> Oldest { 1, 7 };

std::optional<std::pair<int, int>> majorMinorOf(const QString &version)
{
    // Only the first two dot-separated parts count: "1.10.1" gives 1 and 10, while "1" or "1.x"
    // give nothing.
    const QStringList parts = version.split(u'.');
    if (parts.size() < 2)
        return std::nullopt;
    bool majorOk = false;
    bool minorOk = false;
    const int major = parts.at(0).toInt(&majorOk);
    const int minor = parts.at(1).toInt(&minorOk);
    if (!majorOk || !minorOk || major < 0 || minor < 0)
        return std::nullopt;
    return std::pair { major, minor };
}

QString needed()
{
    return u"%1.%2 or newer is needed"_s.arg(Oldest.first).arg(Oldest.second);
}

} // namespace

// An empty query falls back to libzip's own version through LibraryVersion().
UnzipLibrary::UnzipLibrary(VersionQuery version)
    : m_version(version ? std::move(version) : VersionQuery(&ZipLayer::LibraryVersion))
{ }

bool UnzipLibrary::LoadUnzipLibrary()
{
    const QString version = m_version();
    // Pairs compare the major number first, then the minor, so 1.10 passes over 1.7 and 0.11 is
    // too old.
    const std::optional<std::pair<int, int>> found = majorMinorOf(version);
    if (!found)
        m_failureReason = u"libzip reports the version '"_s + version
            + u"', which is not understood: "_s + needed();
    else if (*found < Oldest)
        m_failureReason = u"libzip "_s + version + u" is too old: "_s + needed();
    else
        m_failureReason.clear();
    m_loaded = m_failureReason.isEmpty();
    return m_loaded;
}

void UnzipLibrary::FreeUnzipLibrary()
{
    // Only the loaded flag changes; failureReason() keeps its last text.
    m_loaded = false;
}
