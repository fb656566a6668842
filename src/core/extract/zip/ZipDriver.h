#pragma once

#include "extract/ArchiveDriver.h"

class JobContext;
class UnzipLibrary;

// Extracts a ZIP archive through the ZIP layer: a listing pass for the
// total, then the extracting pass.
DriverOutcome RunZipDriver(JobContext &context, const UnzipLibrary &library);

// The driver of ZIP archives.
class ZipDriver final : public ArchiveDriver
{
public:
    explicit ZipDriver(const UnzipLibrary &library)
        : m_library(library)
    { }

    DriverOutcome extract(JobContext &context) const override
    {
        return RunZipDriver(context, m_library);
    }

private:
    const UnzipLibrary &m_library;
};
