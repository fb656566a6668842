#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class ArchiveDriver;
class UnzipLibrary;

// The driver of each archive kind (the upper-case extension: "RAR", "ZIP",
// "001"). A new format is one more driver registered here.
class ArchiveDrivers final
{
public:
    explicit ArchiveDrivers(const UnzipLibrary &unzip);
    ~ArchiveDrivers();
    Q_DISABLE_COPY_MOVE(ArchiveDrivers)

    // Nothing for a kind no driver unpacks.
    const ArchiveDriver *driverFor(const QString &kind) const;

private:
    void add(std::unique_ptr<ArchiveDriver> driver, const QStringList &kinds);

    std::vector<std::unique_ptr<ArchiveDriver>> m_drivers;
    QHash<QString, const ArchiveDriver *> m_byKind;
};
