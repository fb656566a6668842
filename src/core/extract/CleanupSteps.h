#pragma once

#include <QString>
#include <QStringList>

class WaitingJobs;
struct ThreadInfo;

// The tidying after a successful extraction, run on the job's thread in
// this order: the archive's volumes, the keep-list filter, the folder
// renaming. Nothing here runs for a failed or aborted job.
class CleanupSteps
{
public:
    virtual ~CleanupSteps() = default;
    // kind: the archive's extension, upper-cased ("RAR", "001", "ZIP").
    // opened: the files the driver opened as the set's volumes.
    virtual void removeArchive(const ThreadInfo &job, const QString &kind,
        const QStringList &opened, const WaitingJobs &queue)
        = 0;
    // All three leave alone what a job still waiting in the queue needs.
    virtual void filterByExtension(const ThreadInfo &job, const WaitingJobs &queue) = 0;
    virtual void renameDirectory(const ThreadInfo &job, const WaitingJobs &queue) = 0;
};
