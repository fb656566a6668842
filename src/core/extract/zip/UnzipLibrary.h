#pragma once

#include <QString>

#include <functional>

// Makes the ZIP layer available to the ZIP jobs. Loading checks that the
// library underneath is one the layer works with; jobs ask isLoaded().
class UnzipLibrary final
{
public:
    // Answers the version of the library underneath; tests hand in another.
    using VersionQuery = std::function<QString()>;

    explicit UnzipLibrary(VersionQuery version = {});

    bool LoadUnzipLibrary();
    void FreeUnzipLibrary();
    bool isLoaded() const { return m_loaded; }

    // Why the last load failed, for the developer line.
    const QString &failureReason() const { return m_failureReason; }

private:
    VersionQuery m_version;
    QString m_failureReason;
    bool m_loaded = false;
};
