#pragma once

#include "common/PauseGate.h"
#include "extract/ArchiveQueue.h"
#include "extract/ExtractJob.h"
#include "extract/JobEvents.h"
#include "extract/WaitingJobs.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class MainWindowSignals;
class QueueStore;

// The extraction queue: jobs in order, one working at a time. It lives on
// the main thread, which alone removes and renumbers jobs; a running job
// reaches it only through its lock (offering an inner archive, asking what
// is waiting) and through queued calls, so a job never waits for the main
// thread. Every signal is emitted on the main thread and names its job by
// id.
class ExtractionQueue final : public QObject,
                              public ArchiveQueue,
                              public JobEvents,
                              public WaitingJobs
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExtractionQueue)

public:
    struct Owner
    {
        MainWindowSignals &window;
        QueueStore &store;
    };

    // A row as the list shows it.
    struct Row
    {
        quint64 id;
        QString archive;
        QString destination;
        int result;
        bool finished;
        bool waiting;
        quint64 doneBytes;
        quint64 totalBytes;
    };

    ExtractionQueue(JobServices services, Owner owner, QObject *parent = nullptr);
    // Aborts every job and waits for each to stop.
    ~ExtractionQueue() override;

    void AddExtraction(const QString &archive, const QString &destination, int presetResult,
        bool autoSave) override;
    // These ask nothing: whoever lets the user trigger them asks first.
    // False when the job is gone already.
    bool AbortSelected(quint64 id);
    void AbortAll();
    void AbortCurrent();
    void SetPaused(bool paused);
    bool IsPaused() const;
    void SetPriority(int level);
    bool IsExtracting() const;

    // Asked from a job's thread during its cleanup about the jobs other than
    // row's that are unfinished and waiting (see WaitingJobs).
    bool IsArchiveWaiting(const QString &path, int row) const override;
    bool IsDestinationWaiting(const QString &folder, int row) const override;
    bool IsArchiveFolderWaiting(const QString &folder, int row) const override;

    QList<Row> rows() const;
    int rowOf(quint64 id) const;
    // True when a job of this run failed.
    bool anyFailed() const;

    // JobEvents, called on a job's thread.
    void progress(quint64 jobId, int percent) override;
    void currentFile(quint64 jobId, const QString &name) override;
    void offerArchive(quint64 jobId, const QString &path) override;

Q_SIGNALS:
    void jobAdded(quint64 id, const QString &archive, int presetResult);
    void jobRemoved(quint64 id);
    void jobProgress(quint64 id, int percent);
    void jobCurrentFile(quint64 id, const QString &name);
    void jobStarted(quint64 id);
    // The done or failed icon of a job that ended.
    void jobEnded(quint64 id, bool failed);
    // Nothing is left to run.
    void queueWorkedOff();

private:
    struct Job;

    void append(std::unique_ptr<Job> job, bool autoSave);
    void reportAdded(quint64 id, const QString &archive, int presetResult);
    void reportOnMainThread(quint64 id, std::function<void()> report);
    void start(Job &job);
    // What a job's thread posts when it ended by itself; id 0 when a
    // running job was removed.
    void onJobEnded(quint64 id, bool failed);
    bool releasePass();
    void stopJob(Job &job);
    void renumber();
    // Does a job other than row's, unfinished and waiting, match?
    bool anyWaiting(int row, const std::function<bool(const ThreadInfo &)> &matches) const;
    Job *find(quint64 id) const;
    std::vector<Job *> snapshot() const;

    JobServices m_services;
    Owner m_owner;
    PauseGate m_pause;
    mutable std::mutex m_lock; // guards m_jobs against the jobs' threads
    std::vector<std::unique_ptr<Job>> m_jobs;
    std::unordered_map<quint64, Job *> m_byId; // the same jobs, by id
    quint64 m_nextId = 1;
    int m_niceValue = 0;
    bool m_anyFailed = false;
};
