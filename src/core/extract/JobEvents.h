#pragma once

#include <QString>

// What a running job reports to its queue. Called on the job's thread; the
// queue turns each report into a queued signal, so none of them waits for
// the main thread.
class JobEvents
{
public:
    virtual ~JobEvents() = default;

    virtual void progress(quint64 jobId, int percent) = 0;
    virtual void currentFile(quint64 jobId, const QString &name) = 0;
    // An archive found among the extracted files. Queued under the queue's
    // own lock before this returns, so the job's cleanup already sees it.
    virtual void offerArchive(quint64 jobId, const QString &path) = 0;
};
