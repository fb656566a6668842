#pragma once

// Test stand-ins for what surrounds an extraction job: the queue it reports
// to, the user who answers password questions, the log, the settings.

#include "RecordingLogSink.h"
#include "common/SettingsStore.h"
#include "extract/JobContext.h"
#include "extract/JobEvents.h"
#include "extract/PasswordProvider.h"
#include "extract/PasswordSource.h"
#include "common/PauseGate.h"
#include "extract/ThreadInfo.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <mutex>

class RecordingJobEvents final : public JobEvents
{
public:
    void progress(quint64, int percent) override
    {
        {
            const std::lock_guard lock(m_mutex);
            percents << percent;
        }
        if (onProgress)
            onProgress(percent);
    }
    void currentFile(quint64, const QString &name) override
    {
        const std::lock_guard lock(m_mutex);
        currentFiles << name;
    }
    void offerArchive(quint64, const QString &path) override
    {
        {
            const std::lock_guard lock(m_mutex);
            offers << path;
        }
        if (onOffer)
            onOffer(path);
    }

    // Run on the job's thread after the report is recorded: a test pauses or
    // aborts the job at a chosen moment, or looks at the disk right then.
    std::function<void(int percent)> onProgress;
    std::function<void(const QString &path)> onOffer;

    std::mutex m_mutex;
    QList<int> percents;
    QStringList currentFiles;
    QStringList offers;
};

// Answers password questions from a script; nothing once it runs out.
class ScriptedPasswordProvider final : public PasswordProvider
{
public:
    explicit ScriptedPasswordProvider(QStringList answers = {})
        : m_answers(std::move(answers))
    { }
    std::optional<QString> askPassword(const QString &, const std::atomic<bool> &) override
    {
        ++questions;
        if (m_answers.isEmpty())
            return std::nullopt;
        return m_answers.takeFirst();
    }
    int questions = 0;

private:
    QStringList m_answers;
};

// One job with everything around it, ready for a driver.
struct FakeJob
{
    FakeJob(const QString &archive, const QString &destination, QStringList listedPasswords = {},
        QStringList typedPasswords = {})
        : settings(settingsDir.filePath(QStringLiteral("Tarvo.conf")))
        , user(std::move(typedPasswords))
        , passwords(std::move(listedPasswords), &user, archive, job.abort)
        , context(job, log, settings, passwords, events, pause)
    {
        job.id = 1;
        job.archive = archive;
        job.destination = destination;
    }

    QTemporaryDir settingsDir;
    SettingsStore settings;
    ThreadInfo job;
    RecordingLogSink log;
    RecordingJobEvents events;
    PauseGate pause;
    ScriptedPasswordProvider user;
    PasswordSource passwords;
    JobContext context;
};
