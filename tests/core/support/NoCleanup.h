#pragma once

// Cleanup steps that do nothing, for tests whose jobs never get that far
// (loaded as done, or failing at once).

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
