#pragma once

#include "common/QuestionRelay.h"
#include "extract/CleanupSteps.h"

#include <QDateTime>
#include <QStringList>

#include <atomic>
#include <functional>

class LogSink;
class SettingsStore;
class Trash;

// The tidying after a successful extraction, each step switched on by its
// own setting, read when the step runs. Made on the main thread: the
// question before removing the volumes is asked there while the job waits.
class ArchiveCleanup final : public CleanupSteps
{
public:
    using Clock = std::function<QDateTime()>;

    ArchiveCleanup(LogSink &log, const SettingsStore &settings, QuestionAsker &questions,
        Trash &trash, Clock clock = &QDateTime::currentDateTime);

    void removeArchive(const ThreadInfo &job, const QString &kind, const QStringList &opened,
        const WaitingJobs &queue) override;
    void filterByExtension(const ThreadInfo &job, const WaitingJobs &queue) override;
    void renameDirectory(const ThreadInfo &job, const WaitingJobs &queue) override;

private:
    // What of opened is a volume of the job's set by its name and not
    // needed by a waiting job.
    QStringList removableVolumes(
        const ThreadInfo &job, const QStringList &opened, const WaitingJobs &queue) const;
    // No when the job is stopped while the question is open.
    bool confirmed(const QStringList &files, const std::atomic<bool> &stop);
    // Per the Recycle setting: to the trash (kept when that fails) or gone
    // for good. Folders are never deleted here.
    bool deleteFile(const QString &path);

    LogSink &m_log;
    const SettingsStore &m_settings;
    QuestionRelay m_questions;
    Trash &m_trash;
    Clock m_clock;
};
