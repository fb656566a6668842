#pragma once

#include "extract/DriverOutcome.h"

#include <QStringList>

class JobContext;

// Unpacks the archives of one kind with the library behind it.
class ArchiveDriver
{
public:
    virtual ~ArchiveDriver() = default;

    // Further files of the set that the library opens by name itself; each
    // must be a regular file before it starts, or it could block for good.
    virtual QStringList volumesOpenedByLibrary(const QString &) const { return {}; }

    // A listing pass for the total, then the extracting pass under the job's
    // destination. Logs why it failed.
    virtual DriverOutcome extract(JobContext &context) const = 0;
};
