#include "extract/queuefile/QueueFiles.h"

#include "common/LogSink.h"
#include "extract/ExtractionQueue.h"
#include "extract/queuefile/QueueRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

const QString Suffix = u".upq"_s;

} // namespace

QueueFiles::QueueFiles(QString folder, LogSink &log)
    : m_folder(std::move(folder))
    , m_log(log)
{ }

void QueueFiles::attach(ExtractionQueue &queue)
{
    m_queue = &queue;
}

// Two names in one second get a counter; "_" sorts after ".", so the
// names stay in the order they were made.
QString QueueFiles::newFileName() const
{
    const QString stamp = QDir(m_folder).filePath(
        QDateTime::currentDateTime().toString(u"yyyy.MM.dd @ HH.mm.ss"_s));
    QString name = stamp + Suffix;
    for (int counter = 2; QFileInfo::exists(name) || name == m_current; ++counter)
        name = stamp + u"_%1"_s.arg(counter, 2, 10, QChar(u'0')) + Suffix;
    return name;
}

// Writes the whole queue beside the file and renames it over, so a crash
// or a full disk never leaves a cut file.
bool QueueFiles::write(const QString &path)
{
    QByteArray contents;
    for (const ExtractionQueue::Row &row : m_queue->rows()) {
        const QString *tooLong = !QueueRecord::fits(row.archive) ? &row.archive
            : !QueueRecord::fits(row.destination)                ? &row.destination
                                                                 : nullptr;
        if (tooLong) {
            m_log.AddError(
                u"Not saved in the queue file (path longer than 259 characters): "_s + *tooLong);
            continue;
        }
        contents += QueueRecord::encode({ row.archive, row.destination, row.result });
    }
    QDir().mkpath(m_folder);
    QSaveFile file(path);
    // commit() misses a failed flush of the last buffered bytes: flush first.
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush()
        && file.commit())
        return true;
    m_log.AddError(u"Error creating logfile: "_s + path);
    return false;
}

void QueueFiles::SaveQueue()
{
    if (m_current.isEmpty())
        m_current = newFileName();
    if (m_queue->rows().isEmpty())
        return;
    write(m_current);
}

void QueueFiles::DeleteQueueFile()
{
    if (m_current.isEmpty())
        return;
    // A name that was never written counts as deleted.
    if (!QFile::remove(m_current) && QFileInfo::exists(m_current)) {
        m_log.AddError(u"Error deleting queue "_s + m_current);
        return;
    }
    m_current.clear();
}

std::optional<int> QueueFiles::LoadQueue(const QString &path, bool ignoreResult)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_log.AddError(u"Error opening logfile "_s + path);
        return std::nullopt;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!m_current.isEmpty() && absolute == QFileInfo(m_current).absoluteFilePath())
        return 0;

    const QString previous = m_current;
    m_current = absolute;
    const QList<QueueRecord::Record> records = QueueRecord::decodeAll(file.readAll());
    file.close();
    for (const QueueRecord::Record &record : records)
        m_queue->AddExtraction(
            record.archive, record.destination, ignoreResult ? 0 : record.result, false, -1);

    QDir().mkpath(m_folder);
    const QString renamed = newFileName();
    if (QFile::rename(absolute, renamed))
        m_current = renamed;

    // The queue now holds the previous file's jobs too: keep them in one
    // file, or a later resume would load them twice.
    if (previous != m_current && QFileInfo::exists(previous) && write(m_current))
        QFile::remove(previous);
    return int(records.size());
}

bool QueueFiles::HasSavedQueues() const
{
    return !savedQueues().isEmpty();
}

// The names are time stamps, so plain name order is age order.
QStringList QueueFiles::savedQueues() const
{
    const QDir folder(m_folder);
    QStringList paths;
    for (const QString &name : folder.entryList({ u"*"_s + Suffix }, QDir::Files, QDir::NoSort))
        paths << folder.filePath(name);
    paths.sort();
    return paths;
}
