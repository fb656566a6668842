#pragma once

#include "extract/QueueStore.h"

#include <QString>
#include <QStringList>

#include <optional>

class ExtractionQueue;
class LogSink;

// The queue's files in one folder, named by the local time they were made
// ("2009.03.14 @ 08.05.09.upq"). One of them is the current file: the one
// the running queue is saved to, deleted when the queue is worked off.
class QueueFiles final : public QueueStore
{
public:
    QueueFiles(QString folder, LogSink &log);

    // The queue is built with this store, so it is handed over afterwards.
    void attach(ExtractionQueue &queue);

    void SaveQueue() override;
    void DeleteQueueFile() override;

    // Appends the file's jobs to the queue and takes the file over under a
    // new name. Returns the number of jobs added, nothing when the file
    // cannot be opened.
    std::optional<int> LoadQueue(const QString &path, bool ignoreResult);

    bool HasSavedQueues() const;
    // Absolute paths, oldest first.
    QStringList savedQueues() const;
    QString currentFile() const { return m_current; }

private:
    QString newFileName() const;
    bool write(const QString &path);

    QString m_folder;
    LogSink &m_log;
    ExtractionQueue *m_queue = nullptr;
    QString m_current;
};
