/*
 * Keeps the scans in the order they were added and runs them one at a time, each on a thread of
 * its own at below-normal priority. AddScan adds a scan as waiting when the last one has not
 * finished. When a scan's thread ends, it posts onScanEnded to the main thread, which joins the
 * thread and lets releasePass start the next waiting scan. The ScanReporter overrides for status,
 * progress and found archives post queued calls, so rows, signals and the found list change only
 * on the main thread. Every stop sets abort and joins, so removal and destruction wait for a
 * working thread.
 */
#include "scan/ScanList.h"

#include "common/LogSink.h"
#include "common/Settings.h"
#include "platform/ThreadPriority.h"
#include "scan/FoundArchives.h"
#include "scan/ScanJob.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

struct ScanList::Scan
{
    ScanJob job;
    // Atomic because the scan's thread sets it while the main thread reads it in isScanning and
    // releasePass.
    std::atomic<bool> finished { false };
    bool paused = false;
    std::thread thread;
    QString status = u"Idle"_s;
    int percent = 0;

    void join()
    {
        if (thread.joinable())
            thread.join();
    }
};

ScanList::ScanList(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // An empty std::function means no test wrapper was given, so each scan runs RunScan itself.
    if (!m_services.run)
        m_services.run = RunScan;
}

ScanList::~ScanList()
{
    // Each thread must be joined before m_scans frees the Scan it still uses through its captured
    // reference.
    for (const auto &scan : m_scans)
        stop(*scan);
}

// The canonical path: no "..", no links, never relative to a working
// folder that another thread may change.
QString ScanList::DirectoryOf(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist, so the text as given is kept
    // instead.
    return canonical.isEmpty() ? folder : canonical;
}

void ScanList::AddScan(const QString &folder)
{
    const QString directory = DirectoryOf(folder);
    // Only the value 1 clears; after clearing, the list is empty and the new scan starts at once.
    if (Settings::ClearScan.read(m_services.settings) == 1)
        RemoveAllScans();
    if (Settings::ClearFound.read(m_services.settings) == 1)
        m_services.found.ClearFoundList();

    auto scan = std::make_unique<Scan>();
    scan->job.id = m_nextId++;
    scan->job.directory = directory;
    // Example: with [A finished, B working], a new C waits; with [A finished] or an empty list, it
    // starts at once.
    scan->paused = !m_scans.empty() && !m_scans.back()->finished;
    Scan &added = *scan;
    m_scans.push_back(std::move(scan));
    Q_EMIT scanAdded(added.job.id, directory);
    // Written before the thread starts, so it comes before the scan's summary.
    m_services.log.AddInformation(u"Scan started in: "_s + directory);
    if (!added.paused)
        start(added);
}

void ScanList::start(Scan &scan)
{
    scan.paused = false;
    Q_EMIT scanStarted(scan.job.id);
    // Capturing scan by reference is sound because each Scan lives in its own unique_ptr, so
    // growing m_scans does not move it.
    scan.thread = std::thread([this, &scan] {
        ThreadPriority::SetNiceValue(
            ThreadPriority::CurrentThreadId(), ThreadPriority::BelowNormal);
        m_services.run(scan.job, *this);
        // Set before the queued call, so releasePass already sees this scan as finished.
        scan.finished = true;
        const quint64 id = scan.job.id;
        // Queued, so onScanEnded runs on the main thread; by then the scan may have been removed,
        // and rowOf then finds nothing.
        QMetaObject::invokeMethod(
            this, [this, id] { onScanEnded(id); }, Qt::QueuedConnection);
    });
}

// Sets abort and waits for the thread. A scan that never started is
// finished at once.
void ScanList::stop(Scan &scan)
{
    scan.job.abort = true;
    // A scan that never started has no joinable thread, so join returns at once.
    scan.join();
    scan.finished = true;
}

bool ScanList::RemoveScan(quint64 id)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    Scan &scan = *m_scans[std::size_t(row)];
    // Read before stop, which always sets finished.
    const bool wasRunning = !scan.finished;
    stop(scan);
    const QString directory = scan.job.directory;
    m_scans.erase(m_scans.begin() + row);
    // Ids start at 1, so 0 matches no row and only releasePass runs, starting whichever scan
    // waited behind the removed one.
    if (wasRunning)
        QMetaObject::invokeMethod(
            this, [this] { onScanEnded(0); }, Qt::QueuedConnection);
    m_services.log.AddInformation(u"Removed scan: "_s + directory);
    Q_EMIT scanRemoved(id);
    return true;
}

void ScanList::RemoveAllScans()
{
    // Taken before the stops, which mark every scan finished.
    const bool anyRunning = isScanning();
    for (const auto &scan : m_scans)
        stop(*scan);
    m_scans.clear();
    m_services.log.AddInformation(u"All scans removed"_s);
    Q_EMIT allScansRemoved();
    if (anyRunning)
        Q_EMIT scansWorkedOff();
}

void ScanList::onScanEnded(quint64 id)
{
    if (const int row = rowOf(id); row >= 0) {
        // The thread has set finished and posted this call, so the join only waits for it to exit.
        m_scans[std::size_t(row)]->join();
        Q_EMIT scanFinished(id);
    }
    releasePass();
}

// A waiting scan starts when the one before it has finished; one at the
// head has nothing before it.
void ScanList::releasePass()
{
    for (std::size_t i = 0; i < m_scans.size(); ++i) {
        Scan &scan = *m_scans[i];
        // Example: [A finished, B waiting, C waiting] starts B; C keeps waiting because start
        // leaves B unfinished.
        if (scan.paused && (i == 0 || m_scans[i - 1]->finished))
            start(scan);
    }
    if (!isScanning())
        Q_EMIT scansWorkedOff();
}

int ScanList::rowOf(quint64 id) const
{
    const auto found = std::find_if(
        m_scans.begin(), m_scans.end(), [id](const auto &scan) { return scan->job.id == id; });
    // Returns -1 for an id whose scan was already removed.
    return found == m_scans.end() ? -1 : int(found - m_scans.begin());
}

QList<ScanList::Row> ScanList::rows() const
{
    QList<Row> result;
    for (const auto &scan : m_scans)
        result.append({ scan->job.id, scan->job.directory, scan->status, scan->percent,
            scan->paused, scan->finished });
    return result;
}

bool ScanList::isScanning() const
{
    return std::any_of(
        m_scans.begin(), m_scans.end(), [](const auto &scan) { return !scan->finished; });
}

void ScanList::scanStatus(quint64 scanId, const QString &text)
{
    // The text is copied into the lambda, so the worker's string need not outlive the call.
    QMetaObject::invokeMethod(
        this,
        [this, scanId, text] {
            // The scan may have been removed between posting and running; its report is then
            // dropped.
            if (const int row = rowOf(scanId); row >= 0) {
                m_scans[std::size_t(row)]->status = text;
                Q_EMIT statusChanged(scanId, text);
            }
        },
        Qt::QueuedConnection);
}

void ScanList::scanProgress(quint64 scanId, int percent)
{
    QMetaObject::invokeMethod(
        this,
        [this, scanId, percent] {
            if (const int row = rowOf(scanId); row >= 0) {
                m_scans[std::size_t(row)]->percent = percent;
                Q_EMIT progressChanged(scanId, percent);
            }
        },
        Qt::QueuedConnection);
}

// A found archive reaches the list even when its scan was removed since.
void ScanList::archiveFound(const QString &path)
{
    // Unlike status and progress, this does not look up the scan, so a removed scan's archive
    // still reaches the list.
    QMetaObject::invokeMethod(
        this, [this, path] { m_services.found.AddArchive(path); }, Qt::QueuedConnection);
}

void ScanList::folderUnreadable(const QString &folder, const QString &reason)
{
    m_services.log.AddError(u"Could not list the folder "_s + folder + u": "_s + reason);
}

// Written from the scan's thread: the log is safe to call from any thread,
// and it never waits for the main thread, which may be waiting for this scan.
void ScanList::scanSummary(const QString &text)
{
    m_services.log.AddInformation(text);
}
