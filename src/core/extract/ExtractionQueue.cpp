/*
 * Runs the extraction jobs one after another, each on a std::thread that exists only while it
 * works. AddExtraction appends a record under m_lock and starts it at once when no earlier job is
 * unfinished. Otherwise the job waits until the finishing thread posts onJobEnded back to the main
 * thread, and releasePass starts the next waiting job in order. Job threads reach the queue only
 * through locked lookups and queued reports, so every signal is emitted on the main thread. The
 * abort paths set the job's abort flag, wake the pause gate and join the thread before the main
 * thread erases and renumbers records.
 */
#include "extract/ExtractionQueue.h"

#include "common/ArchiveNames.h"
#include "common/LogSink.h"
#include "common/MainWindowSignals.h"
#include "common/QuestionAsker.h"
#include "common/Settings.h"
#include "extract/PathInFolder.h"
#include "extract/QueueStore.h"
#include "extract/SetVolumes.h"
#include "extract/ThreadInfo.h"
#include "platform/ThreadPriority.h"

#include <QThread>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The log colour of an aborted job, shared by AbortSelected and AbortCurrent.
constexpr LogColour AbortColour = LogColours::FileError;

// Nice values for the priority levels lowest … highest. Raising above
// normal needs privileges; a refused raise leaves the job at normal.
int niceValueOf(int level)
{
    // Level 2 and any level outside 0 to 4 fall to the default, nice 0; level 0 gives 10, the
    // least favoured, and level 4 gives -10, the most.
    switch (level) {
    case 0:
        return 10;
    case 1:
        return 5;
    case 3:
        return -5;
    case 4:
        return -10;
    default:
        return 0;
    }
}

} // namespace

// A job's record and the thread that runs it. The thread exists only from
// the job's release to its end, so waiting jobs cost no thread.
struct ExtractionQueue::Job
{
    // Written by the job's thread and read by the main thread, under m_lock where the code takes
    // it; finished and row are read with load().
    ThreadInfo info;
    std::thread thread;
    // Set by the job's thread as it begins and read by SetPriority on the main thread; 0 means the
    // id is not yet known.
    std::atomic<pid_t> threadId { 0 };

    // Does nothing for a thread never started or already joined, so start, stopJob, onJobEnded and
    // AbortSelected may each call it.
    void join()
    {
        if (thread.joinable())
            thread.join();
    }
};

ExtractionQueue::ExtractionQueue(JobServices services, Owner owner, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_owner(owner)
{
    // No job exists yet, so this only sets m_niceValue, which every later thread applies to itself
    // as it begins.
    SetPriority(Settings::ThreadPriority.read(m_services.settings));
}

ExtractionQueue::~ExtractionQueue()
{
    // Each thread is stopped and joined before the records are destroyed, so none outlives the
    // queue it points at.
    for (Job *job : snapshot())
        stopJob(*job);
}

// The main thread alone removes jobs, so the records stay valid after the
// lock is let go; a job's thread may append meanwhile.
std::vector<ExtractionQueue::Job *> ExtractionQueue::snapshot() const
{
    const std::lock_guard lock(m_lock);
    std::vector<Job *> jobs;
    jobs.reserve(m_jobs.size());
    for (const auto &job : m_jobs)
        jobs.push_back(job.get());
    return jobs;
}

void ExtractionQueue::AddExtraction(
    const QString &archive, const QString &destination, int presetResult, bool autoSave)
{
    auto job = std::make_unique<Job>();
    job->info.archive = archive;
    // Without a destination the archive's folder is used: "/data/a.rar" gives lastIndexOf 5, so
    // "/data"; "a.rar" gives -1, clamped to 0, so an empty string.
    job->info.destination = destination.isEmpty()
        ? archive.left(std::max<qsizetype>(archive.lastIndexOf(u'/'), 0))
        : destination;
    // An archive directly under the root, "/a.rar", leaves an empty prefix, so the destination
    // becomes "/".
    if (job->info.destination.isEmpty() && archive.startsWith(u'/'))
        job->info.destination = u"/"_s;
    // A preset job is loaded finished, aborted and with its result; it stays waiting so that
    // releasePass passes over it, clearing only that flag.
    if (presetResult != ThreadInfo::None) {
        job->info.waiting = true;
        job->info.abort = true;
        job->info.finished = true;
        job->info.result = presetResult;
    }
    append(std::move(job), autoSave);
}

void ExtractionQueue::append(std::unique_ptr<Job> job, bool autoSave)
{
    Job *added = job.get();
    const int presetResult = job->info.result;
    {
        const std::lock_guard lock(m_lock);
        // Ids start at 1 and are never reused, which leaves 0 free to mean "a running job was
        // removed" in onJobEnded.
        job->info.id = m_nextId++;
        // row is the record's index in m_jobs; renumber restores this after every removal.
        job->info.row = int(m_jobs.size());
        if (presetResult == ThreadInfo::None) {
            // A new job waits when any earlier job is unfinished, which keeps one job working; in
            // an empty or all-finished queue it starts at once.
            const bool unfinished = std::any_of(m_jobs.begin(), m_jobs.end(),
                [](const auto &j) { return !j->info.finished.load(); });
            job->info.waiting = unfinished;
        }
        m_byId.emplace(added->info.id, added);
        m_jobs.push_back(std::move(job));
    }
    // Emitted after the lock is released: std::mutex is not recursive, so a slot calling rows(),
    // rowOf() or find() would otherwise block forever.
    reportAdded(added->info.id, added->info.archive, presetResult);

    if (presetResult == ThreadInfo::None && !added->info.waiting)
        start(*added);

    if (autoSave && Settings::AutoSaveOnChange.read(m_services.settings) == 1) {
        // Jobs offer inner archives from their own thread; the store is
        // the main thread's.
        if (QThread::currentThread() == thread())
            m_owner.store.SaveQueue();
        else
            QMetaObject::invokeMethod(
                this, [this] { m_owner.store.SaveQueue(); }, Qt::QueuedConnection);
    }
}

void ExtractionQueue::start(Job &job)
{
    // Joins any earlier thread of this record first, because assigning to a joinable std::thread
    // calls std::terminate.
    job.join();
    job.info.waiting = false;
    Q_EMIT jobStarted(job.info.id);
    // The record is captured by reference; it is removed only on the main thread after this thread
    // has been joined, so the reference outlives the thread.
    job.thread = std::thread([this, &job] {
        job.threadId = ThreadPriority::CurrentThreadId();
        ThreadPriority::SetNiceValue(job.threadId, m_niceValue);
        // The queue serves as both the job's JobEvents and its WaitingJobs.
        const DriverOutcome outcome = RunExtractJob(job.info, m_services, *this, *this, m_pause);
        if (outcome == DriverOutcome::Aborted)
            return; // whoever aborted it reports the end
        const quint64 id = job.info.id;
        const bool failed = outcome == DriverOutcome::Failed;
        // The end is posted rather than handled here, so joining, releasing the next job, the
        // signals and saving all happen on the main thread.
        QMetaObject::invokeMethod(
            this, [this, id, failed] { onJobEnded(id, failed); }, Qt::QueuedConnection);
    });
}

void ExtractionQueue::onJobEnded(quint64 id, bool failed)
{
    // Id 0 is posted by AbortSelected after a working job was removed. The first unfinished
    // waiting job is started directly, because no finished job may now sit just before it for
    // releasePass to pair with.
    if (id == 0) {
        for (Job *job : snapshot()) {
            if (!job->info.finished && job->info.waiting) {
                start(*job);
                // The started job is now working, so releasePass would release nothing and the
                // end-of-queue steps must not run.
                return;
            }
        }
    } else if (Job *job = find(id)) {
        // The thread has already posted its end, so this join waits at most for its lambda to
        // return.
        job->join();
        if (failed)
            m_anyFailed = true;
        Q_EMIT jobEnded(id, failed);
    }

    // When nothing is released, settings decide whether the window flashes or comes to the front,
    // and the saved queue file is deleted. queueWorkedOff is emitted only when no record is left
    // unfinished.
    if (!releasePass()) {
        if (Settings::Flash.read(m_services.settings) == 1)
            m_owner.window.Flash();
        if (Settings::ToFront.read(m_services.settings) == 1)
            m_owner.window.ToFront();
        m_owner.store.DeleteQueueFile();
        if (!IsExtracting())
            Q_EMIT queueWorkedOff();
        return;
    }
    // A job was released, so the new state is saved when auto-save is on.
    if (Settings::AutoSaveOnChange.read(m_services.settings) == 1)
        m_owner.store.SaveQueue();
}

bool ExtractionQueue::releasePass()
{
    const std::vector<Job *> jobs = snapshot();
    // One job at a time: nothing is released while one still works.
    const bool working = std::any_of(jobs.begin(), jobs.end(),
        [](const Job *job) { return !job->info.finished && !job->info.waiting; });
    if (working)
        return false;

    bool released = false;
    // Walks neighbouring pairs in order: a waiting job is released only when the job just before
    // it has finished. With rows done, waiting, waiting, the second starts and the third keeps
    // waiting.
    for (size_t i = 0; i + 1 < jobs.size(); ++i) {
        Job &previous = *jobs[i];
        Job &next = *jobs[i + 1];
        if (!previous.info.finished || !next.info.waiting)
            continue;
        released = true;
        // A preset job counts as released and the walk goes on, so it becomes the finished
        // predecessor of the next pair and a run of preset rows is crossed in one pass.
        if (next.info.finished) {
            next.info.waiting = false; // a preset job: nothing to run
            continue;
        }
        start(next);
        // Stops after one start so that only one job works.
        break;
    }
    return released;
}

void ExtractionQueue::stopJob(Job &job)
{
    job.info.abort = true;
    // Wakes a job held at the pause gate so it can see the abort flag; otherwise the join below
    // could wait until the queue is resumed.
    m_pause.wakeAll();
    if (job.thread.joinable()) {
        job.join();
    } else {
        // Never released: no thread to wait for.
        job.info.finished = true;
    }
}

void ExtractionQueue::renumber()
{
    // Runs under m_lock after an erase so each row equals its index again; the WaitingJobs queries
    // compare rows to tell the asking job from the others.
    for (size_t i = 0; i < m_jobs.size(); ++i)
        m_jobs[i]->info.row = int(i);
}

bool ExtractionQueue::AbortSelected(quint64 id)
{
    Job *found = find(id);
    if (found == nullptr)
        return false;
    Job &job = *found;
    // Read before stopping, since stopJob or the job itself sets finished.
    const bool wasRunning = !job.info.finished && !job.info.waiting;
    if (!job.info.finished)
        stopJob(job);
    // Also joins a job that finished by itself but whose posted end has not joined it yet, so the
    // thread is gone before its record is erased.
    job.join();

    const QString archive = job.info.archive;
    {
        const std::lock_guard lock(m_lock);
        m_byId.erase(id);
        // row is a valid index here because only the main thread removes and renumbers records.
        m_jobs.erase(m_jobs.begin() + job.info.row);
        renumber();
    }
    if (Settings::AutoSaveOnChange.read(m_services.settings) == 1)
        m_owner.store.SaveQueue();
    // Removing the working job leaves none working, so the posted onJobEnded(0) starts the next
    // waiting one.
    if (wasRunning) {
        QMetaObject::invokeMethod(
            this, [this] { onJobEnded(0, false); }, Qt::QueuedConnection);
        m_services.log.AddInformation(u"Aborted extract: "_s + archive, AbortColour);
    } else {
        m_services.log.AddInformation(u"Clearing extract: "_s + archive, LogColours::Black);
    }
    Q_EMIT jobRemoved(id);
    return true;
}

void ExtractionQueue::AbortAll()
{
    // Every thread is stopped and joined before the records are swapped out; they are destroyed
    // when removed goes out of scope.
    for (Job *job : snapshot())
        stopJob(*job);
    std::vector<std::unique_ptr<Job>> removed;
    {
        const std::lock_guard lock(m_lock);
        removed.swap(m_jobs);
        m_byId.clear();
    }
    // The signals are emitted outside the lock, from the records still held in removed.
    for (const auto &job : removed)
        Q_EMIT jobRemoved(job->info.id);
    m_owner.store.DeleteQueueFile();
    m_services.log.AddInformation(u"All extraction aborted/cleared"_s, LogColours::Black);
    Q_EMIT queueWorkedOff();
}

void ExtractionQueue::AbortCurrent()
{
    const std::vector<Job *> jobs = snapshot();
    // The first unfinished row is the working job whenever one works; a waiting job comes first
    // only if nothing earlier is unfinished.
    const auto current = std::find_if(
        jobs.begin(), jobs.end(), [](const Job *job) { return !job->info.finished; });
    if (current == jobs.end()) {
        m_services.log.AddError(
            u"Aborted current failed! This error should be reported"_s, LogColour { 50, 0, 0 });
        return;
    }
    Job &job = **current;
    stopJob(job);
    // Set here because an aborted run leaves result unchanged and its thread posts nothing; the
    // end is therefore posted as a failure from here.
    job.info.result = ThreadInfo::Failed;
    const quint64 id = job.info.id;
    QMetaObject::invokeMethod(
        this, [this, id] { onJobEnded(id, true); }, Qt::QueuedConnection);
    m_services.log.AddInformation(u"Aborted extract: "_s + job.info.archive, AbortColour);
}

void ExtractionQueue::SetPaused(bool paused)
{
    m_pause.setPaused(paused);
}

bool ExtractionQueue::IsPaused() const
{
    return m_pause.isPaused();
}

void ExtractionQueue::SetPriority(int level)
{
    // Applies the new value to threads already running; each later thread reads m_niceValue as it
    // begins.
    m_niceValue = niceValueOf(level);
    for (Job *job : snapshot()) {
        // threadId 0 means the thread has not recorded its id yet; such a thread reads m_niceValue
        // itself.
        if (!job->info.finished && job->threadId != 0)
            ThreadPriority::SetNiceValue(job->threadId, m_niceValue);
    }
}

bool ExtractionQueue::IsExtracting() const
{
    // Waiting records count too, since they are not finished.
    const std::lock_guard lock(m_lock);
    return std::any_of(
        m_jobs.begin(), m_jobs.end(), [](const auto &job) { return !job->info.finished; });
}

bool ExtractionQueue::anyWaiting(
    int row, const std::function<bool(const ThreadInfo &)> &matches) const
{
    const std::lock_guard lock(m_lock);
    return std::any_of(m_jobs.begin(), m_jobs.end(), [&](const auto &job) {
        const ThreadInfo &info = job->info;
        // The asking job is excluded by row, and finished jobs are skipped because they need
        // nothing kept.
        return info.row != row && !info.finished && info.waiting && matches(info);
    });
}

bool ExtractionQueue::IsArchiveWaiting(const QString &path, int row) const
{
    // Matches when path is one of a waiting job's set volumes, so the cleanup keeps a volume
    // another job still has to read.
    return anyWaiting(
        row, [&](const ThreadInfo &info) { return SetVolumes(info.archive).contains(path); });
}

bool ExtractionQueue::IsDestinationWaiting(const QString &folder, int row) const
{
    // Matches a waiting job whose destination lies in folder.
    return anyWaiting(
        row, [&](const ThreadInfo &info) { return IsPathInFolder(info.destination, folder); });
}

bool ExtractionQueue::IsArchiveFolderWaiting(const QString &folder, int row) const
{
    // Matches a waiting job whose archive lies in folder.
    return anyWaiting(
        row, [&](const ThreadInfo &info) { return IsPathInFolder(info.archive, folder); });
}

QList<ExtractionQueue::Row> ExtractionQueue::rows() const
{
    const std::lock_guard lock(m_lock);
    QList<Row> result;
    for (const auto &job : m_jobs) {
        const ThreadInfo &info = job->info;
        // Copied under the lock because a job's thread may append and update records meanwhile.
        result.append({ info.id, info.archive, info.destination, info.result, info.finished,
            info.waiting, info.doneBytes, info.totalBytes });
    }
    return result;
}

int ExtractionQueue::rowOf(quint64 id) const
{
    const std::lock_guard lock(m_lock);
    const auto found = m_byId.find(id);
    // Returns -1 when the id has been removed.
    return found == m_byId.end() ? -1 : found->second->info.row.load();
}

// A job's record says it failed before its end reaches the main thread;
// one not yet joined counts already.
bool ExtractionQueue::anyFailed() const
{
    if (m_anyFailed)
        return true;
    const std::lock_guard lock(m_lock);
    return std::any_of(m_jobs.begin(), m_jobs.end(), [](const auto &job) {
        // Only a joinable record counts here; once onJobEnded has joined it, m_anyFailed carries
        // the failure instead.
        return job->thread.joinable() && job->info.finished
            && job->info.result == ThreadInfo::Failed;
    });
}

// Every report asks for its job: a lookup, not a walk of a long queue.
ExtractionQueue::Job *ExtractionQueue::find(quint64 id) const
{
    const std::lock_guard lock(m_lock);
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}

// A job offers inner archives from its own thread; the list hears of them
// on the main thread, after everything reported before.
void ExtractionQueue::reportAdded(quint64 id, const QString &archive, int presetResult)
{
    if (QThread::currentThread() == thread())
        Q_EMIT jobAdded(id, archive, presetResult);
    else
        reportOnMainThread(
            id, [this, id, archive, presetResult] { Q_EMIT jobAdded(id, archive, presetResult); });
}

// A report of a job removed before it arrives is dropped: nobody shows that
// job any more.
void ExtractionQueue::reportOnMainThread(quint64 id, std::function<void()> report)
{
    QMetaObject::invokeMethod(
        this,
        [this, id, report = std::move(report)] {
            // find runs when the queued call executes, so a job removed in between is skipped.
            if (find(id))
                report();
        },
        Qt::QueuedConnection);
}

void ExtractionQueue::progress(quint64 jobId, int percent)
{
    // Values above 100 are dropped.
    if (percent <= 100)
        reportOnMainThread(jobId, [this, jobId, percent] { Q_EMIT jobProgress(jobId, percent); });
}

void ExtractionQueue::currentFile(quint64 jobId, const QString &name)
{
    reportOnMainThread(jobId, [this, jobId, name] { Q_EMIT jobCurrentFile(jobId, name); });
}

void ExtractionQueue::offerArchive(quint64, const QString &path)
{
    // Only first volumes are queued; later volumes come with their set.
    if (IsFirstVolume(path))
        AddExtraction(path, QString(), ThreadInfo::None, true);
}
