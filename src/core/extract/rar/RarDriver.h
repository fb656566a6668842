#pragma once

#include "extract/ArchiveDriver.h"

class JobContext;

// Extracts a RAR set (.rar, .partN.rar, .001) with the UnRAR library: a
// listing pass totals the unpacked sizes, an extracting pass lets the
// library decode and check every file while our data callback writes it
// under the destination.
DriverOutcome RunRarDriver(JobContext &context);

// The driver of RAR sets.
class RarDriver final : public ArchiveDriver
{
public:
    // The library opens the set's later volumes by name itself.
    QStringList volumesOpenedByLibrary(const QString &archive) const override;
    DriverOutcome extract(JobContext &context) const override { return RunRarDriver(context); }
};
