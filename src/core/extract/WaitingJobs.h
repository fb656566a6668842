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
    // Does such a job extract into folder, or into a folder below it?
    virtual bool IsDestinationWaiting(const QString &folder, int row) const = 0;
    // Does such a job read its archive from folder, or from a folder below it?
    virtual bool IsArchiveFolderWaiting(const QString &folder, int row) const = 0;
};
