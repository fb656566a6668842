#pragma once

#include <QString>

struct ThreadInfo;

// The tidying after a successful extraction, run on the job's thread in
// this order: the archive's volumes, the keep-list filter, the folder
// renaming. Nothing here runs for a failed or aborted job.
class CleanupSteps
{
public:
    virtual ~CleanupSteps() = default;
    // kind: the archive's extension, upper-cased ("RAR", "001", "ZIP").
    virtual void removeArchive(const ThreadInfo &job, const QString &kind) = 0;
    virtual void filterByExtension(const ThreadInfo &job) = 0;
    virtual void renameDirectory(const ThreadInfo &job) = 0;
};
