#pragma once

#include <QString>

// What a job's cleanup asks the queue from the job's thread about the jobs
// other than the one in row, unfinished and waiting. Answered under the
// queue's lock.
class WaitingJobs
{
public:
    virtual ~WaitingJobs() = default;
    // Is the file at path a volume of such a job's set?
    virtual bool IsArchiveWaiting(const QString &path, int row) const = 0;
    // Does such a job's destination contain path?
    virtual bool IsDestinationWaiting(const QString &path, int row) const = 0;
};
