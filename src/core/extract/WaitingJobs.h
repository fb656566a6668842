#pragma once

#include <QString>

// What a job's cleanup asks the queue from the job's thread: is a job other
// than the one in row, unfinished and waiting, using an archive (or
// destination) whose path contains path? Answered under the queue's lock.
class WaitingJobs
{
public:
    virtual ~WaitingJobs() = default;
    virtual bool IsArchiveWaiting(const QString &path, int row) const = 0;
    virtual bool IsDestinationWaiting(const QString &path, int row) const = 0;
};
