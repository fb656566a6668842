#pragma once

// A job's cleanup that leaves everything where it is.

#include "extract/CleanupSteps.h"

class NoCleanup final : public CleanupSteps
{
public:
    void removeArchive(
        const ThreadInfo &, const QString &, const QStringList &, const WaitingJobs &) override
    { }
    void filterByExtension(const ThreadInfo &, const WaitingJobs &) override { }
    void renameDirectory(const ThreadInfo &, const WaitingJobs &) override { }
};
