/*
 * Holds the found rows on the main thread and reads their summaries through an ArchiveInfoPipeline
 * made on first use. AddArchive either queues the archive straight away or appends a row. When
 * summaries are on, it also records the id in m_waitingForInfo and adds the path to the pipeline,
 * and infoRead pairs each summary with the oldest waiting id. The other methods turn rows into
 * ArchiveQueue entries and drop them, announcing every change by id.
 */
#include "scan/FoundList.h"

#include "common/ArchiveNames.h"
#include "common/LogSink.h"
#include "common/Settings.h"
#include "extract/ArchiveQueue.h"
#include "scan/ArchiveInfo.h"
#include "scan/ArchiveInfoPipeline.h"

#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

FoundList::FoundList(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // Without a reader from a test, summaries come from the library.
    if (!m_services.readInfo)
        m_services.readInfo
            = [](const QString &path) { return ArchiveInfo::ReadArchiveInfo(path); };
}

FoundList::~FoundList() = default;

// Its workers start with the first summary to read: a list that never
// shows one holds no threads.
ArchiveInfoPipeline &FoundList::pipeline()
{
    if (!m_pipeline)
        m_pipeline = std::make_unique<ArchiveInfoPipeline>(
            m_services.readInfo, [this](const QString &, const QString &info) { infoRead(info); },
            unsigned(std::max(2, QThread::idealThreadCount())),
            [this] {
                // Called on a worker; the delivery is posted to this object's thread, so infoRead
                // and the signals it emits run there.
                QMetaObject::invokeMethod(
                    this, [this] { m_pipeline->deliverReady(); }, Qt::QueuedConnection);
            });
    return *m_pipeline;
}

int FoundList::IndexOf(const QList<Row> &rows, quint64 id)
{
    const auto found
        = std::find_if(rows.cbegin(), rows.cend(), [id](const Row &row) { return row.id == id; });
    return found == rows.cend() ? -1 : int(found - rows.cbegin());
}

// Summaries come back in the order they were asked for; a row removed
// meanwhile drops its summary.
void FoundList::infoRead(const QString &info)
{
    // Removals and clears never touch m_waitingForInfo, so the pairing stays aligned. With 4 and 5
    // waiting and 4 removed, 4's summary is dropped and 5's fills row 5.
    const quint64 id = m_waitingForInfo.takeFirst();
    const int row = rowOf(id);
    if (row < 0)
        return;
    m_rows[row].info = info;
    m_rows[row].infoPending = false;
    Q_EMIT infoArrived(id);
}

void FoundList::removeAt(int row)
{
    const quint64 id = m_rows.takeAt(row).id;
    Q_EMIT rowRemoved(id);
}

void FoundList::queue(const QString &archive, const QString &destination)
{
    m_services.queue.AddExtraction(archive, destination, 0, true);
}

void FoundList::AddArchive(const QString &path)
{
    // With IgnoreFound set to 1, the archive gets no row at all.
    if (Settings::IgnoreFound.read(m_services.settings) == 1) {
        queue(path, QString());
        return;
    }
    const bool readInfo = Settings::ArcInfo.read(m_services.settings) == 1;
    const quint64 id = m_nextId++;
    // With ArcInfo off, the row shows "disabled" and is never sent for reading.
    m_rows.append({ id, path, readInfo ? QString() : u"disabled"_s, IsZipName(path), readInfo });
    Q_EMIT rowAdded(id);
    if (readInfo) {
        m_waitingForInfo.append(id);
        pipeline().add(path);
    }
}

void FoundList::ClearFoundList()
{
    m_rows.clear();
    Q_EMIT listCleared();
}

bool FoundList::ExtractOne(quint64 id)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    const QString archive = m_rows.at(row).archive;
    queue(archive, QString());
    removeAt(row);
    m_services.log.AddInformation(archive + u" has been added to unpack queue"_s);
    return true;
}

bool FoundList::RemoveOne(quint64 id)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    removeAt(row);
    return true;
}

void FoundList::ExtractAll()
{
    for (const Row &row : std::as_const(m_rows)) {
        queue(row.archive, QString());
        m_services.log.AddInformation(row.archive + u" has been added to unpack queue"_s);
    }
    m_rows.clear();
    // One reset instead of a removal for each row.
    Q_EMIT listCleared();
}

void FoundList::ExtractSelectedTo(const QList<quint64> &ids, const QString &destination)
{
    QList<int> rows;
    for (const quint64 id : ids) {
        if (const int row = rowOf(id); row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    // Ids of gone rows are skipped and duplicates merged: rows [3, 1, 3] become [1, 3], queued as
    // 1 then 3 and removed as 3 then 1.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (destination.isEmpty() || rows.isEmpty())
        return;
    for (const int row : std::as_const(rows))
        queue(m_rows.at(row).archive, destination);
    // The last first, so the indexes of the others stay valid.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        removeAt(*row);
}
