/*
 * Owns one driver per format and maps each upper-case kind to it, so driverFor hands out borrowed
 * pointers that live as long as this object.
 */
#include "extract/ArchiveDrivers.h"

#include "extract/ArchiveDriver.h"
#include "extract/rar/RarDriver.h"
#include "extract/zip/ZipDriver.h"

using namespace Qt::StringLiterals;

ArchiveDrivers::ArchiveDrivers(const UnzipLibrary &unzip)
{
    add(std::make_unique<ZipDriver>(unzip), { u"ZIP"_s });
    // Both kinds share one RAR driver.
    add(std::make_unique<RarDriver>(), { u"RAR"_s, u"001"_s });
}

ArchiveDrivers::~ArchiveDrivers() = default;

const ArchiveDriver *ArchiveDrivers::driverFor(const QString &kind) const
{
    return m_byKind.value(kind);
}

void ArchiveDrivers::add(std::unique_ptr<ArchiveDriver> driver, const QStringList &kinds)
{
    for (const QString &kind : kinds)
        m_byKind.insert(kind, driver.get());
    // The pointer stored above stays valid after the move, because moving the unique_ptr leaves
    // the driver where it is.
    m_drivers.push_back(std::move(driver));
}
