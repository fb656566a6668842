/*
 * Checks ExtractionQueue end to end: jobs run one at a time in order, preset rows, aborting and
 * clearing, pausing, inner archives, end-of-list calls, thread priority, questions on the main
 * thread, signal threads, dropped reports, the table model and thread count. GatedCleanup replaces
 * the cleanup steps, so a job blocks in removeArchive until the test releases its file name or the
 * job is aborted; that gives the test control of when each job ends. FakeOwner records questions,
 * window calls and queue-store calls. init builds a fresh queue before each test, and cleanup
 * releases the usual names before destroying it.
 */
#include "FakeJob.h"
#include "RarTool.h"
#include "common/MainWindowSignals.h"
#include "common/QuestionAsker.h"
#include "common/Settings.h"
#include "extract/CleanupSteps.h"
#include "extract/ExtractionQueue.h"
#include "extract/ExtractionQueueModel.h"
#include "extract/QueueStore.h"
#include "extract/cleanup/ArchiveCleanup.h"
#include "extract/zip/UnzipLibrary.h"
#include "platform/Trash.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <condition_variable>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Jobs of archives of no known kind go straight to the cleanup steps once
// their file is found; this
// cleanup holds each job there until the test lets it go, and records what
// ran when.
class GatedCleanup final : public CleanupSteps
{
public:
    // Runs on the job's thread. It logs the start, tracks how many jobs are inside at once
    // (maxWorking), records this thread's nice value and then waits in 10 ms steps. The wait ends
    // once the name is released or the job's abort flag is set.
    void removeArchive(
        const ThreadInfo &job, const QString &, const QStringList &, const WaitingJobs &) override
    {
        std::unique_lock lock(m_mutex);
        const QString name = job.archive.section(u'/', -1);
        log << u"start "_s + name;
        ++working;
        maxWorking = std::max(maxWorking, working);
        // On Linux, SYS_gettid gives the kernel id of this thread, and getpriority with
        // PRIO_PROCESS and that id reads the thread's own nice value.
        niceValues << ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
        // onStart runs while m_mutex is held, so it must not call release() or logged(). Both lock
        // the same non-recursive mutex.
        if (onStart)
            onStart(job);
        m_changed.notify_all();
        // Nobody signals an abort here: look at the flag now and then.
        while (!released.contains(name) && !job.abort.load())
            m_changed.wait_for(lock, std::chrono::milliseconds(10));
        --working;
        // The abort flag is read again here, so a job that was both released and aborted is logged
        // as aborted.
        log << (job.abort ? u"aborted "_s : u"end "_s) + name;
    }
    void filterByExtension(const ThreadInfo &, const WaitingJobs &) override { }
    void renameDirectory(const ThreadInfo &, const WaitingJobs &) override { }

    // A name may be released before its job starts. It stays in released, so that job's wait later
    // ends at once.
    void release(const QString &name)
    {
        const std::lock_guard lock(m_mutex);
        released << name;
        m_changed.notify_all();
    }
    // Job threads append to log, so the list is copied under the lock.
    QStringList logged()
    {
        const std::lock_guard lock(m_mutex);
        return log;
    }
    // Serves the event loop meanwhile: the queue hears of a job's end there.
    bool waitForStart(const QString &name)
    {
        // Polls every 10 ms for up to 20 s. qWait runs the event loop, so job ends reach the queue
        // meanwhile.
        QDeadlineTimer deadline(20000);
        while (!logged().contains(u"start "_s + name)) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    std::function<void(const ThreadInfo &)> onStart;
    QStringList log;
    QStringList released;
    QList<int> niceValues;
    int working = 0;
    int maxWorking = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// One object plays all three owner roles. It is given twice to ExtractionQueue::Owner and, in one
// test, as ArchiveCleanup's asker.
class FakeOwner final : public QuestionAsker, public MainWindowSignals, public QueueStore
{
public:
    // Records "caption: text" and the asking thread, then runs whileOpen before answering. The
    // hook can therefore change answer, or ask again, before the value is returned.
    bool askYesNo(const QString &text, const QString &caption) override
    {
        questions << caption + u": "_s + text;
        threads << QThread::currentThread();
        if (whileOpen)
            whileOpen(caption);
        return answer;
    }
    void Flash() override { calls << u"Flash"_s; }
    void ToFront() override { calls << u"ToFront"_s; }
    void Raise() override { calls << u"Raise"_s; }
    void SaveQueue() override { calls << u"SaveQueue"_s; }
    void DeleteQueueFile() override { calls << u"DeleteQueueFile"_s; }

    bool answer = true;
    QStringList questions;
    QList<QThread *> threads;
    QStringList calls;
    // Runs while a question is open, as a message box's own event loop would.
    std::function<void(const QString &caption)> whileOpen;
};

} // namespace

class TestExtractionQueue : public QObject
{
    Q_OBJECT

private:
    // Shared by every test of this object, so files written by earlier tests stay in it.
    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<RecordingLogSink> m_log;
    std::unique_ptr<GatedCleanup> m_cleanup;
    std::unique_ptr<FakeOwner> m_owner;
    std::unique_ptr<UnzipLibrary> m_unzip;
    std::unique_ptr<ExtractionQueue> m_queue;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    quint64 idAt(int row) const { return m_queue->rows().at(row).id; }

    // A nonzero preset is the row's result from the start, and such rows never run (see
    // presetJobsNeverRunAndAreReleasedInOnePass).
    void add(const QString &name, int preset = 0)
    {
        // A job looks for its archive file first.
        QFile(path(name)).open(QIODevice::WriteOnly);
        m_queue->AddExtraction(path(name), QString(), preset, true);
    }

    // A RAR archive of one file in its own folder, which is also where it
    // extracts to.
    static bool makeMovieArchive(const QTemporaryDir &work, const QString &archive)
    {
        // Writes src/movie.mkv holding "frames" and packs it into archive. Returns false if either
        // step fails.
        return RarTool::writeFiles(work.filePath(u"src"_s), { { u"movie.mkv"_s, "frames" } })
            && RarTool::makeArchive(archive, work.filePath(u"src"_s), { u"movie.mkv"_s });
    }

    // Each row's result as these tests read it: 0 while waiting or running, 1 after a good end, 2
    // after a failure.
    QList<int> results() const
    {
        QList<int> list;
        for (const ExtractionQueue::Row &row : m_queue->rows())
            list << row.result;
        return list;
    }

private Q_SLOTS:
    void init()
    {
        m_settings = std::make_unique<SettingsStore>(path(u"Tarvo.conf"_s));
        // The temporary folder outlives each test, so the settings file is removed to stop one
        // test's settings from reaching the next.
        QFile::remove(m_settings->filePath());
        m_log = std::make_unique<RecordingLogSink>();
        m_cleanup = std::make_unique<GatedCleanup>();
        m_owner = std::make_unique<FakeOwner>();
        m_unzip = std::make_unique<UnzipLibrary>();
        m_queue = std::make_unique<ExtractionQueue>(
            JobServices { *m_log, *m_settings, *m_unzip, *m_cleanup, nullptr, QString() },
            ExtractionQueue::Owner { *m_owner, *m_owner });
    }
    void cleanup()
    {
        // Lets any job still held in the gate under these names finish before the queue is
        // destroyed.
        for (const QString &name : { u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"d.txt"_s })
            m_cleanup->release(name);
        m_queue.reset();
    }

    void jobsRunOneAfterAnotherInOrder()
    {
        QSignalSpy workedOff(m_queue.get(), &ExtractionQueue::queueWorkedOff);
        add(u"a.txt"_s);
        add(u"b.txt"_s);
        add(u"c.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
        QVERIFY(m_queue->IsExtracting());
        // Long enough for b to start if the queue ran jobs side by side; the log must still show
        // only a.
        QTest::qWait(100);
        QCOMPARE(m_cleanup->logged(), QStringList { u"start a.txt"_s });

        m_cleanup->release(u"b.txt"_s); // released early: still waits its turn
        m_cleanup->release(u"c.txt"_s);
        m_cleanup->release(u"a.txt"_s);
        QTRY_COMPARE(workedOff.size(), 1);
        QCOMPARE(m_cleanup->logged(),
            (QStringList { u"start a.txt"_s, u"end a.txt"_s, u"start b.txt"_s, u"end b.txt"_s,
                u"start c.txt"_s, u"end c.txt"_s }));
        QCOMPARE(m_cleanup->maxWorking, 1);
        // maxWorking 1 above proves one job at a time; all three results end at 1.
        QCOMPARE(results(), (QList<int> { 1, 1, 1 }));
        QVERIFY(!m_queue->IsExtracting());
        QVERIFY(!m_queue->anyFailed());
        // Once the queue is worked off, its last owner call is DeleteQueueFile.
        QCOMPARE(m_owner->calls.last(), u"DeleteQueueFile"_s);
        QVERIFY(m_log->entries().contains(
            u"Information: |%1 is finished unpacking...|0,150,50"_s.arg(path(u"c.txt"_s))));
    }

    void presetJobsNeverRunAndAreReleasedInOnePass()
    {
        add(u"a.txt"_s);
        // p.txt is preset to 1 and f.txt to 2. Only a and b run, with b starting after a ends,
        // past both preset rows.
        add(u"p.txt"_s, 1);
        add(u"f.txt"_s, 2);
        add(u"b.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
        QCOMPARE(results(), (QList<int> { 0, 1, 2, 0 }));
        m_cleanup->release(u"a.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"b.txt"_s));
        m_cleanup->release(u"b.txt"_s);
        QTRY_VERIFY(!m_queue->IsExtracting());
        QCOMPARE(results(), (QList<int> { 1, 1, 2, 1 }));
        QVERIFY(!m_cleanup->logged().join(u' ').contains(u"p.txt"_s));
    }

    void addingToAFinishedQueueStartsAtOnce()
    {
        // The only row is already finished, so the queue is idle when a.txt arrives.
        add(u"p.txt"_s, 1);
        add(u"a.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
    }

    void abortingTheRunningJobStartsTheNext()
    {
        add(u"a.txt"_s);
        add(u"b.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
        // Removing the running job drops its row and starts b. It is logged as aborted but never
        // as finished.
        QVERIFY(m_queue->AbortSelected(idAt(0)));
        QVERIFY(m_cleanup->waitForStart(u"b.txt"_s));
        QCOMPARE(m_queue->rows().size(), 1);
        QVERIFY(m_log->entries().contains(
            u"Information: |Aborted extract: %1|190,50,0"_s.arg(path(u"a.txt"_s))));
        // An aborted job is not a success, nor a failure reported by the job.
        QVERIFY(!m_log->entries().join(u'\n').contains(path(u"a.txt"_s) + u" is finished"_s));
    }

    void clearingAFinishedJobOnlyRemovesIt()
    {
        add(u"a.txt"_s);
        add(u"b.txt"_s);
        // a is released before it starts, so it ends at once and b takes the gate.
        m_cleanup->release(u"a.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"b.txt"_s));
        QTRY_COMPARE(results().first(), 1);
        QSignalSpy removed(m_queue.get(), &ExtractionQueue::jobRemoved);
        const quint64 finished = idAt(0);
        QVERIFY(m_queue->AbortSelected(finished));
        // A second call with the same id finds nothing and returns false; the running b is
        // untouched.
        QVERIFY(!m_queue->AbortSelected(finished)); // gone: the running job stays
        QCOMPARE(removed.size(), 1);
        QVERIFY(m_log->entries().contains(
            u"Information: |Clearing extract: %1|0,0,0"_s.arg(path(u"a.txt"_s))));
        QCOMPARE(m_queue->rows().size(), 1);
        QVERIFY(m_queue->IsExtracting());
    }

    void abortAllEmptiesTheQueue()
    {
        add(u"a.txt"_s);
        add(u"b.txt"_s);
        // c.txt is preset. AbortAll drops all three rows, the running one included, and the owner
        // hears only DeleteQueueFile; b never starts.
        add(u"c.txt"_s, 1);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
        m_owner->calls.clear();
        m_queue->AbortAll();
        QVERIFY(m_queue->rows().isEmpty());
        QVERIFY(!m_queue->IsExtracting());
        QCOMPARE(m_owner->calls, QStringList { u"DeleteQueueFile"_s });
        QVERIFY(m_log->entries().contains(u"Information: |All extraction aborted/cleared|0,0,0"_s));
        QVERIFY(!m_cleanup->logged().contains(u"start b.txt"_s));
    }

    void abortCurrentFailsTheJobAndGoesOn()
    {
        add(u"a.txt"_s);
        add(u"b.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
        QSignalSpy ended(m_queue.get(), &ExtractionQueue::jobEnded);
        // AbortCurrent keeps the row but ends it as failed: jobEnded's second argument is true and
        // the result becomes 2.
        m_queue->AbortCurrent();
        QVERIFY(m_cleanup->waitForStart(u"b.txt"_s));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().at(1).toBool(), true);
        QCOMPARE(results().first(), 2);
        QVERIFY(m_queue->anyFailed());
        QVERIFY(m_log->entries().contains(
            u"Information: |Aborted extract: %1|190,50,0"_s.arg(path(u"a.txt"_s))));
    }

    // A job's record says it failed a moment before its end reaches the main
    // thread; a run stopped in between still ended with a failure.
    void failureCountsBeforeItsEndArrives()
    {
        // missing.rar does not exist, so the job fails at once. The loop below sleeps without
        // running events, so the job's end never reaches the main thread. IsExtracting and
        // anyFailed must therefore follow from the job's own record.
        m_queue->AddExtraction(path(u"missing.rar"_s), QString(), ThreadInfo::None, false);
        QDeadlineTimer deadline(20000);
        while (m_queue->IsExtracting() && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QVERIFY(!m_queue->IsExtracting());
        QVERIFY(m_queue->anyFailed());
    }

    void abortCurrentWithNothingRunning()
    {
        // With no job running, this logs one error entry and nothing else.
        m_queue->AbortCurrent();
        QCOMPARE(m_log->entries(),
            QStringList {
                u"*Error*: |Aborted current failed! This error should be reported|50,0,0"_s });
    }

    void abortWhilePausedEndsTheJob()
    {
        // Pausing before the add still lets the job enter its first cleanup step; the wait comes
        // after that step.
        m_queue->SetPaused(true);
        QVERIFY(m_queue->IsPaused());
        add(u"a.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
        m_cleanup->release(u"a.txt"_s);
        // The job now sleeps at the pause gate after its first cleanup step.
        QTest::qWait(200);
        QVERIFY(m_queue->IsExtracting());
        QVERIFY(m_queue->AbortSelected(idAt(0)));
        QVERIFY(m_queue->rows().isEmpty());
        // Resets the pause so the next test starts unpaused.
        m_queue->SetPaused(false);
    }

    void pauseHoldsTheJobUntilResumed()
    {
        add(u"a.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
        // Paused after the start: once released, the result stays 0 for 300 ms, then becomes 1
        // after resuming.
        m_queue->SetPaused(true);
        m_cleanup->release(u"a.txt"_s);
        QTest::qWait(300);
        QCOMPARE(results(), QList<int> { 0 });
        m_queue->SetPaused(false);
        QTRY_COMPARE(results(), QList<int> { 1 });
    }

    void innerArchivesAreQueuedBeforeTheJobGoesOn()
    {
        QStringList seenWaiting;
        // Runs on a.txt's thread. It offers four paths and then queries the queue from that
        // thread. Movie.part02.rar counts as waiting though only part2 and part01 were offered. Of
        // the four offers, Movie.part2.rar is the one not queued, as the list compared below
        // shows.
        m_cleanup->onStart = [&](const ThreadInfo &job) {
            if (!job.archive.endsWith(u"a.txt"_s))
                return;
            for (const QString &offer : { u"/x/Movie.part2.rar"_s, u"/x/Movie.part01.rar"_s,
                     u"/x/pack.zip"_s, u"/x/notes.rar.txt"_s })
                m_queue->offerArchive(job.id, offer);
            if (m_queue->IsArchiveWaiting(u"/x/Movie.part02.rar"_s, job.row))
                seenWaiting << u"archive"_s;
            if (m_queue->IsDestinationWaiting(u"/x"_s, job.row))
                seenWaiting << u"destination"_s;
            if (!m_queue->IsArchiveWaiting(u"a.txt"_s, job.row))
                seenWaiting << u"not itself"_s;
        };
        add(u"a.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
        QCOMPARE(seenWaiting, (QStringList { u"archive"_s, u"destination"_s, u"not itself"_s }));
        QList<QString> queued;
        for (const ExtractionQueue::Row &row : m_queue->rows())
            queued << row.archive + u" -> "_s + row.destination;
        // Inner archives queue after their parent in offer order and extract into their own
        // folder, /x. a.txt's destination is the temporary folder.
        QCOMPARE(queued,
            (QList<QString> { path(u"a.txt"_s) + u" -> "_s + m_dir.path(),
                u"/x/Movie.part01.rar -> /x"_s, u"/x/pack.zip -> /x"_s,
                u"/x/notes.rar.txt -> /x"_s }));
        // Empties the queue, running a.txt included, before cleanup().
        m_queue->AbortAll();
    }

    void endOfListSignals_data()
    {
        QTest::addColumn<int>("flash");
        QTest::addColumn<int>("toFront");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("neither") << 0 << 0 << QStringList { u"DeleteQueueFile"_s };
        QTest::newRow("both") << 1 << 1
                              << QStringList { u"Flash"_s, u"ToFront"_s, u"DeleteQueueFile"_s };
        QTest::newRow("flash") << 1 << 0 << QStringList { u"Flash"_s, u"DeleteQueueFile"_s };
    }
    void endOfListSignals()
    {
        QFETCH(int, flash);
        QFETCH(int, toFront);
        QFETCH(QStringList, calls);
        Settings::Flash.write(*m_settings, flash);
        Settings::ToFront.write(*m_settings, toFront);
        // With autosave off, the expected lists hold no SaveQueue call. Flash and ToFront each add
        // one call before DeleteQueueFile.
        Settings::AutoSaveOnChange.write(*m_settings, 0);
        add(u"a.txt"_s);
        m_cleanup->release(u"a.txt"_s);
        QTRY_VERIFY(!m_queue->IsExtracting());
        QTRY_COMPARE(m_owner->calls, calls);
    }

    void priorityLevels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("nice");
        // Level to nice offset: 0 gives +10, 1 gives +5, 2 gives 0, and an unknown level such as 7
        // also gives 0.
        QTest::newRow("lowest") << 0 << 10;
        QTest::newRow("below normal") << 1 << 5;
        QTest::newRow("normal") << 2 << 0;
        QTest::newRow("out of range") << 7 << 0;
    }
    void priorityLevels()
    {
        QFETCH(int, level);
        QFETCH(int, nice);
        m_queue->SetPriority(level);
        add(u"a.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
        // Compared with the process's own nice value (the calling thread's on Linux), so a test
        // run that is already niced still passes.
        QCOMPARE(m_cleanup->niceValues.first(), nice + ::getpriority(PRIO_PROCESS, 0));
    }

    // The cleanup's question is asked on the main thread while the job
    // waits for it; removing or aborting the job meanwhile ends it at once
    // and keeps its archive.
    void cleanupQuestionWhileTheJobWaits_data()
    {
        QTest::addColumn<QString>("whileOpen");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("archiveKept");
        QTest::addColumn<QList<int>>("resultsLeft");

        // Yes deletes the archive; No keeps it. In both cases the job ends with result 1. Removing
        // the row while the box is open leaves no row; aborting leaves result 2. Both keep the
        // archive.
        QTest::newRow("yes") << QString() << true << false << QList<int> { 1 };
        QTest::newRow("no") << QString() << false << true << QList<int> { 1 };
        QTest::newRow("removed while open") << u"remove"_s << true << true << QList<int> {};
        QTest::newRow("aborted while open") << u"abort"_s << true << true << QList<int> { 2 };
    }
    void cleanupQuestionWhileTheJobWaits()
    {
        if (RarTool::program().isEmpty())
            QSKIP("rar is not installed");
        QFETCH(QString, whileOpen);
        QFETCH(bool, answer);
        QFETCH(bool, archiveKept);
        QFETCH(QList<int>, resultsLeft);

        const QTemporaryDir work;
        QVERIFY(RarTool::writeFiles(work.filePath(u"src"_s), { { u"movie.mkv"_s, "frames" } }));
        const QString archive = work.filePath(u"Movie.rar"_s);
        QVERIFY(RarTool::makeArchive(archive, work.filePath(u"src"_s), { u"movie.mkv"_s }));
        // With these settings the real ArchiveCleanup below asks its delete question through the
        // owner after extracting.
        Settings::CleanArchive.write(*m_settings, 1);
        Settings::Recycle.write(*m_settings, 0);
        Settings::ConfirmationLevel.write(*m_settings, 2);
        Trash trash;
        // A real cleanup and a local queue replace the gated cleanup and m_queue for this test.
        ArchiveCleanup cleanup(*m_log, *m_settings, *m_owner, trash);
        ExtractionQueue queue(JobServices { *m_log, *m_settings, *m_unzip, cleanup, nullptr,
                                  work.filePath(u"passwords.txt"_s) },
            ExtractionQueue::Owner { *m_owner, *m_owner });

        bool endedWhileOpen = false;
        // The caption check also keeps the hook from acting on the queue's own question, which
        // reaches this same hook during AbortSelected or AbortCurrent.
        m_owner->whileOpen = [&](const QString &caption) {
            // Only the main thread may stop and join a job.
            if (caption != u"Tarvo - Delete archive files?"_s
                || QThread::currentThread() != thread())
                return;
            // Yes for any question the queue asks during the remove or abort. The row's answer is
            // put back before returning to the cleanup's question.
            m_owner->answer = true; // to the queue's own question
            if (whileOpen == u"remove"_s)
                queue.AbortSelected(queue.rows().at(0).id);
            else if (whileOpen == u"abort"_s)
                queue.AbortCurrent();
            // True only if the remove or abort ended the job before the question was answered.
            endedWhileOpen = !queue.IsExtracting();
            m_owner->answer = answer;
        };
        queue.AddExtraction(archive, QString(), ThreadInfo::None, false);

        QTRY_VERIFY_WITH_TIMEOUT(!queue.IsExtracting(), 20000);
        QCoreApplication::processEvents(); // the job's end as the queue hears of it
        QVERIFY(m_owner->questions.first().startsWith(u"Tarvo - Delete archive files?: "_s));
        for (QThread *asked : std::as_const(m_owner->threads))
            QCOMPARE(asked, thread());
        QCOMPARE(endedWhileOpen, !whileOpen.isEmpty());
        QCOMPARE(QFile::exists(archive), archiveKept);
        // The extracted movie.mkv exists in every row; only the archive's fate differs.
        QVERIFY(QFile::exists(work.filePath(u"movie.mkv"_s)));
        QList<int> left;
        for (const ExtractionQueue::Row &row : queue.rows())
            left << row.result;
        QCOMPARE(left, resultsLeft);
    }

    // A running job's reports, its inner archives included, reach whoever
    // listens on the main thread, never on the job's.
    void signalsArriveOnTheMainThread()
    {
        if (RarTool::program().isEmpty())
            QSKIP("rar is not installed");
        const QTemporaryDir work;
        const QString archive = work.filePath(u"Movie.rar"_s);
        QVERIFY(makeMovieArchive(work, archive));

        // Locked: a report made on the wrong thread is recorded, not raced.
        std::mutex lock;
        QStringList heard;
        QList<QThread *> threads;
        const auto record = [&](const QString &name) {
            const std::lock_guard locked(lock);
            heard << name;
            threads << QThread::currentThread();
        };
        const auto endsHeard = [&] {
            const std::lock_guard locked(lock);
            return heard.count(u"ended"_s);
        };
        ExtractionQueue &queue = *m_queue;
        // Direct connections record the emitting thread, not a receiving one, so any signal sent
        // from a job thread would show up in threads.
        connect(
            &queue, &ExtractionQueue::jobAdded, &queue, [&] { record(u"added"_s); },
            Qt::DirectConnection);
        connect(
            &queue, &ExtractionQueue::jobStarted, &queue, [&] { record(u"started"_s); },
            Qt::DirectConnection);
        connect(
            &queue, &ExtractionQueue::jobProgress, &queue, [&] { record(u"progress"_s); },
            Qt::DirectConnection);
        connect(
            &queue, &ExtractionQueue::jobCurrentFile, &queue, [&] { record(u"current file"_s); },
            Qt::DirectConnection);
        connect(
            &queue, &ExtractionQueue::jobEnded, &queue, [&] { record(u"ended"_s); },
            Qt::DirectConnection);
        // Runs on Movie.rar's thread and offers an inner archive that does not exist. That makes
        // two jobs, so two "added" and two "ended" reports.
        m_cleanup->onStart = [&](const ThreadInfo &job) {
            if (job.archive == archive)
                queue.offerArchive(job.id, work.filePath(u"Inner.rar"_s));
        };

        queue.AddExtraction(archive, QString(), ThreadInfo::None, false);
        QVERIFY(m_cleanup->waitForStart(u"Movie.rar"_s));
        m_cleanup->release(u"Movie.rar"_s);
        // The inner archive does not exist: its job fails at once.
        QTRY_VERIFY_WITH_TIMEOUT(!queue.IsExtracting() && endsHeard() == 2, 20000);

        for (const QString &name :
            { u"added"_s, u"started"_s, u"progress"_s, u"current file"_s, u"ended"_s })
            QVERIFY2(heard.contains(name), qPrintable(name));
        QCOMPARE(heard.count(u"added"_s), 2);
        // Counted, not compared: a job's thread is gone by now.
        QCOMPARE(threads.count(thread()), threads.size());
    }

    // Reports still on their way when their job is removed are dropped;
    // those of a job still there arrive.
    void reportsOfARemovedJobAreDropped()
    {
        add(u"a.txt"_s);
        add(u"b.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
        const quint64 removedId = m_queue->rows().at(0).id;
        const quint64 keptId = m_queue->rows().at(1).id;
        QSignalSpy progress(m_queue.get(), &ExtractionQueue::jobProgress);
        QSignalSpy currentFile(m_queue.get(), &ExtractionQueue::jobCurrentFile);
        QSignalSpy added(m_queue.get(), &ExtractionQueue::jobAdded);
        // All three reports for a.txt are issued from another thread, which is joined, so they are
        // sent before a.txt is removed. None may reach the spies, and the offered archive must
        // never be announced.
        std::thread([&] {
            m_queue->progress(removedId, 40);
            m_queue->currentFile(removedId, u"gone.mkv"_s);
            m_queue->offerArchive(removedId, u"/x/Gone.rar"_s);
        }).join();
        QVERIFY(m_queue->AbortSelected(removedId)); // a.txt
        QVERIFY(m_queue->AbortSelected(idAt(1))); // /x/Gone.rar, before its report arrives
        QCOMPARE(m_queue->rows().size(), 1);
        // Reports for the kept job, made after the removals; exactly these must arrive.
        m_queue->progress(keptId, 70);
        m_queue->currentFile(keptId, u"kept.mkv"_s);

        QTRY_COMPARE(currentFile.size(), 1);
        QCOMPARE(currentFile.first(), (QVariantList { keptId, u"kept.mkv"_s }));
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress.first(), (QVariantList { keptId, 70 }));
        QVERIFY(added.isEmpty());
    }

    // The table follows a queue that runs, gains an inner archive from a
    // job's thread, loses a row and clears its abort boxes; the tester
    // checks every change it announces.
    void modelFollowsTheQueue()
    {
        if (RarTool::program().isEmpty())
            QSKIP("rar is not installed");
        const QTemporaryDir work;
        const QString archive = work.filePath(u"Movie.rar"_s);
        QVERIFY(makeMovieArchive(work, archive));
        Settings::AutoSaveOnChange.write(*m_settings, 0);
        // A row preset to failed, so the model starts with one row before anything runs.
        add(u"p.txt"_s, ThreadInfo::Failed);
        ExtractionQueueModel model(*m_queue);
        // Checks every change the model announces and turns a broken one into a QtTest failure.
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 1);

        m_queue->AddExtraction(archive, QString(), ThreadInfo::None, false);
        QVERIFY(m_cleanup->waitForStart(u"Movie.rar"_s));
        // An inner archive offered from a job's thread is announced late,
        // after a job the main thread adds meanwhile, yet takes its place.
        const quint64 movieId = m_queue->rows().at(1).id;
        std::thread([&] { m_queue->offerArchive(movieId, u"/x/pack.zip"_s); }).join();
        add(u"b.txt"_s);
        // Three rows at first: pack.zip is not announced yet. Once it is, it sits between
        // Movie.rar and b.txt.
        QCOMPARE(model.rowCount(), 3);
        const auto archives = [&] {
            QStringList list;
            for (int row = 0; row < model.rowCount(); ++row)
                list << model.index(row, ExtractionQueueModel::ArchiveColumn).data().toString();
            return list;
        };
        QTRY_COMPARE(model.rowCount(), 4);
        QCOMPARE(archives(),
            (QStringList { path(u"p.txt"_s), archive, u"/x/pack.zip"_s, path(u"b.txt"_s) }));
        // Column 0's IdRole matches the queue's id row by row, so the model keeps the queue's
        // order.
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.index(row, 0).data(ExtractionQueueModel::IdRole).toULongLong(),
                m_queue->rows().at(row).id);

        const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
            return model.index(row, column).data(role);
        };
        const auto state = [&](int row) {
            return ExtractionQueueModel::State(
                cell(row, ExtractionQueueModel::ArchiveColumn, ExtractionQueueModel::StateRole)
                    .toInt());
        };
        QCOMPARE(state(0), ExtractionQueueModel::State::Failed);
        QCOMPARE(state(1), ExtractionQueueModel::State::Working);
        QCOMPARE(state(2), ExtractionQueueModel::State::Waiting);
        QCOMPARE(ExtractionQueueModel::Kind(
                     cell(1, ExtractionQueueModel::ArchiveColumn, ExtractionQueueModel::KindRole)
                         .toInt()),
            ExtractionQueueModel::Kind::Rar);
        QCOMPARE(ExtractionQueueModel::Kind(
                     cell(2, ExtractionQueueModel::ArchiveColumn, ExtractionQueueModel::KindRole)
                         .toInt()),
            ExtractionQueueModel::Kind::Zip);
        // Movie.rar reads 100 with movie.mkv as its current file while it is still held in the
        // gate after extracting. The preset row has neither.
        QCOMPARE(cell(1, ExtractionQueueModel::ProgressColumn).toInt(), 100);
        QCOMPARE(cell(1, ExtractionQueueModel::CurrentFileColumn).toString(), u"movie.mkv"_s);
        QCOMPARE(cell(0, ExtractionQueueModel::ProgressColumn).toInt(), 0);
        QCOMPARE(cell(0, ExtractionQueueModel::CurrentFileColumn).toString(), QString());

        // A ticked box, then its job aborted.
        const QModelIndex abortBox = model.index(3, ExtractionQueueModel::AbortColumn);
        // Ticks b.txt's abort box, then removes that job; the model drops to 3 rows.
        QVERIFY(model.setData(abortBox, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(abortBox.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        QVERIFY(m_queue->AbortSelected(idAt(3)));
        QCOMPARE(model.rowCount(), 3);

        m_cleanup->release(u"Movie.rar"_s);
        // pack.zip does not exist: its job fails.
        QTRY_VERIFY_WITH_TIMEOUT(!m_queue->IsExtracting(), 20000);
        // The failed pack.zip and the finished Movie.rar show as Failed and Done.
        QTRY_COMPARE(state(2), ExtractionQueueModel::State::Failed);
        QCOMPARE(state(1), ExtractionQueueModel::State::Done);

        m_queue->AbortAll();
        QCOMPARE(model.rowCount(), 0);
    }

    // Waiting jobs hold no thread: a long queue stays cheap.
    void tenThousandWaitingJobsHoldNoThreads()
    {
        Settings::AutoSaveOnChange.write(*m_settings, 0);
        add(u"a.txt"_s);
        QVERIFY(m_cleanup->waitForStart(u"a.txt"_s));
        for (int i = 0; i < 10000; ++i)
            add(u"w%1.txt"_s.arg(i));
        // Linux lists the process's thread count on a "Threads:" line here. The 8 skipped bytes
        // are that key's length, and the value runs to the end of the line.
        QFile status(u"/proc/self/status"_s);
        QVERIFY(status.open(QIODevice::ReadOnly));
        const QByteArray text = status.readAll();
        const qsizetype at = text.indexOf("Threads:");
        const int threads = text.mid(at + 8, text.indexOf('\n', at) - at - 8).trimmed().toInt();
        // a.txt's job thread plus the process's own threads. One thread per waiting job would go
        // far past 8.
        QVERIFY2(threads <= 8, QByteArray::number(threads).constData());
        m_queue->AbortAll();
    }
};

QTEST_GUILESS_MAIN(TestExtractionQueue)
#include "tst_extractionqueue.moc"
