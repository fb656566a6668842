#include "extract/queuefile/QueueFiles.h"

#include "common/LogSink.h"
#include "extract/ExtractionQueue.h"
#include "extract/queuefile/LongPaths.h"
#include "extract/queuefile/QueueRecord.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Suffix = u".upq"_s;

// Far more than any side file of long paths holds.
constexpr qint64 MaxLongPathsBytes = 64 << 20;

// Replaces path's contents in one step, so a crash or a full disk never
// leaves a cut file.
bool replaceContents(const QString &path, const QByteArray &contents)
{
    QSaveFile file(path);
    // commit() misses a failed flush of the last buffered bytes: flush first.
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size()
        && file.flush() && file.commit();
}

void removeWithLongPaths(const QString &queueFile)
{
    QFile::remove(queueFile);
    QFile::remove(LongPaths::fileBeside(queueFile));
}

// The queue's jobs in order: the open file's records and the jobs with long
// paths from the file beside it.
QList<QueueRecord::Record> readRecords(QFile &file, RegularFile &longPaths)
{
    return LongPaths::merge(QueueRecord::decodeAll(file.readAll()),
        LongPaths::decode(longPaths.readAll(MaxLongPathsBytes).value_or(QByteArray())));
}

} // namespace

QueueFiles::QueueFiles(QString folder, LogSink &log, Clock clock)
    : m_folder(std::move(folder))
    , m_log(log)
    , m_clock(std::move(clock))
{ }

void QueueFiles::attach(ExtractionQueue &queue)
{
    m_queue = &queue;
}

// Two names in one second get a counter; "_" sorts after ".", so the
// names stay in the order they were made.
QString QueueFiles::newFileName() const
{
    const QString stamp = QDir(m_folder).filePath(m_clock().toString(u"yyyy.MM.dd @ HH.mm.ss"_s));
    QString name = stamp + Suffix;
    for (int counter = 2; QFileInfo::exists(name) || name == m_current; ++counter)
        name = stamp + u"_%1"_s.arg(counter, 2, 10, QChar(u'0')) + Suffix;
    return name;
}

// Creates a new queue file exclusively, starting with candidate: another
// run saving into the same folder in the same second gets the next name
// and never the same file. Nothing when the folder takes no file.
std::optional<QString> QueueFiles::claimNewFile(QString candidate) const
{
    QDir().mkpath(m_folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(QFile::encodeName(candidate).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            return std::nullopt;
        candidate = newFileName();
    }
    return std::nullopt;
}

// Writes the whole queue into this run's own file. Jobs with paths too long
// for a record go to the file of long paths beside it, written first.
bool QueueFiles::write(const QString &path)
{
    QByteArray contents;
    QList<LongPaths::Job> longJobs;
    const QList<ExtractionQueue::Row> rows = m_queue->rows();
    for (qsizetype position = 0; position < rows.size(); ++position) {
        const ExtractionQueue::Row &row = rows.at(position);
        const QueueRecord::Record record { row.archive, row.destination, row.result };
        if (QueueRecord::fits(row.archive) && QueueRecord::fits(row.destination)) {
            contents += QueueRecord::encode(record);
            continue;
        }
        longJobs.append({ position, record });
        if (!m_reportedLongPaths.contains(row.id)) {
            m_reportedLongPaths.insert(row.id);
            m_log.AddInformation(u"Saved beside the queue file, its path being longer than 259 "
                                 "characters: "_s
                + (QueueRecord::fits(row.archive) ? row.destination : row.archive));
        }
    }
    const QString longPathsFile = LongPaths::fileBeside(path);
    const bool longPathsKept = longJobs.isEmpty()
        ? !QFile::exists(longPathsFile) || QFile::remove(longPathsFile)
        : replaceContents(longPathsFile, LongPaths::encode(longJobs));
    if (longPathsKept && replaceContents(path, contents))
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
    if (!m_claimed) {
        const std::optional<QString> claimed = claimNewFile(m_current);
        if (!claimed) {
            m_log.AddError(u"Error creating logfile: "_s + m_current);
            return;
        }
        m_current = *claimed;
        m_claimed = true;
    }
    write(m_current);
}

void QueueFiles::DeleteQueueFile()
{
    if (m_current.isEmpty())
        return;
    // A name that was never made here is another run's to keep.
    if (m_claimed && !QFile::remove(m_current) && QFileInfo::exists(m_current)) {
        m_log.AddError(u"Error deleting queue "_s + m_current);
        return;
    }
    if (m_claimed)
        QFile::remove(LongPaths::fileBeside(m_current));
    m_current.clear();
    m_claimed = false;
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

    const QString previous = m_claimed ? m_current : QString();
    m_current = absolute;
    m_claimed = true;
    const QString longPathsFile = LongPaths::fileBeside(absolute);
    RegularFile longPaths(longPathsFile, RegularFile::Links::Refuse);
    const QList<QueueRecord::Record> records = readRecords(file, longPaths);
    file.close();
    for (const QueueRecord::Record &record : records)
        m_queue->AddExtraction(
            record.archive, record.destination, ignoreResult ? 0 : record.result, false);

    // QFile::rename never replaces an existing file.
    QDir().mkpath(m_folder);
    const QString renamed = newFileName();
    if (QFile::rename(absolute, renamed))
        m_current = renamed;
    const bool hadLongPaths = longPaths.descriptor() >= 0;

    // The queue now holds the previous file's jobs too: keep them in one
    // file, or a later resume would load them twice. Long paths move with it.
    const bool mergePrevious = !previous.isEmpty() && QFileInfo::exists(previous);
    if ((mergePrevious || hadLongPaths) && write(m_current)) {
        if (mergePrevious)
            removeWithLongPaths(previous);
        if (m_current != absolute)
            QFile::remove(longPathsFile);
    }
    return int(records.size());
}

std::optional<QList<QueueRecord::Record>> QueueFiles::readSaved(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    RegularFile longPaths(LongPaths::fileBeside(path), RegularFile::Links::Refuse);
    return readRecords(file, longPaths);
}

bool QueueFiles::DeleteSavedQueue(const QString &path)
{
    if (!QFile::remove(path) && QFileInfo::exists(path))
        return false;
    QFile::remove(LongPaths::fileBeside(path));
    // The running queue's own file: the next save makes a new one.
    if (!m_current.isEmpty()
        && QFileInfo(path).absoluteFilePath() == QFileInfo(m_current).absoluteFilePath()) {
        m_current.clear();
        m_claimed = false;
    }
    return true;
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
