#pragma once

#include "extract/QueueStore.h"
#include "extract/queuefile/QueueRecord.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ExtractionQueue;
class LogSink;

// The queue's files in one folder, named by the local time they were made
// ("2009.03.14 @ 08.05.09.upq"). One of them is the current file: the one
// the running queue is saved to, deleted when the queue is worked off. A
// run writes and deletes only files it made or took over, so runs that
// share the folder never touch each other's queue.
class QueueFiles final : public QueueStore
{
public:
    // Names come from the local time the clock tells.
    using Clock = std::function<QDateTime()>;

    QueueFiles(QString folder, LogSink &log, Clock clock = &QDateTime::currentDateTime);

    // The queue is built with this store, so it is handed over afterwards.
    void attach(ExtractionQueue &queue);

    void SaveQueue() override;
    void DeleteQueueFile() override;

    // Appends the file's jobs to the queue and takes the file over under a
    // new name. Returns the number of jobs added, nothing when the file
    // cannot be opened.
    std::optional<int> LoadQueue(const QString &path, bool ignoreResult);

    // The jobs of a saved queue file, as loading would add them; nothing
    // when the file cannot be opened.
    static std::optional<QList<QueueRecord::Record>> readSaved(const QString &path);
    // Deletes a saved queue file with the long paths kept beside it. False
    // when the file stays.
    bool DeleteSavedQueue(const QString &path);

    bool HasSavedQueues() const;
    // Absolute paths, oldest first.
    QStringList savedQueues() const;
    QString currentFile() const { return m_current; }

private:
    QString newFileName() const;
    std::optional<QString> claimNewFile(QString candidate) const;
    bool write(const QString &path);

    QString m_folder;
    LogSink &m_log;
    Clock m_clock;
    ExtractionQueue *m_queue = nullptr;
    QString m_current;
    // The current file was made or taken over by this run.
    bool m_claimed = false;
    // Jobs whose too long paths were told of already.
    QSet<quint64> m_reportedLongPaths;
};
