/*
 * Gives an archive driver its job's record and services, and turns its byte counts into percent
 * reports. The driver sets the total, then adds bytes as it writes. Each add recomputes the
 * percentage from the shared atomic counters and passes it to JobEvents only when it differs from
 * the last one sent. Pause and abort go through checkpoint, which waits at the pause gate before
 * reading the abort flag. Volumes the driver opens are gathered so the archive and each later
 * volume can be listed once.
 */
#include "extract/JobContext.h"

#include "common/PauseGate.h"
#include "common/Settings.h"
#include "extract/JobEvents.h"
#include "extract/ThreadInfo.h"

#include <algorithm>

using namespace Qt::StringLiterals;

JobContext::JobContext(ThreadInfo &job, LogSink &log, const SettingsStore &settings,
    PasswordSource &passwords, JobEvents &events, PauseGate &pause)
    : m_job(job)
    , m_log(log)
    , m_settings(settings)
    , m_passwords(passwords)
    , m_events(events)
    , m_pause(pause)
{ }

bool JobContext::checkpoint()
{
    // The gate is given the abort flag, and the flag is read only after the gate lets the job
    // through, so an abort set during a pause is seen here.
    m_pause.pass(m_job.abort);
    return m_job.abort.load();
}

bool JobContext::aborted() const
{
    return m_job.abort.load();
}

void JobContext::setTotalBytes(quint64 total)
{
    m_job.totalBytes = total;
}

void JobContext::addDoneBytes(quint64 bytes)
{
    // The atomic += returns the new sum, so done already includes these bytes.
    const quint64 done = m_job.doneBytes += bytes;
    const quint64 total = m_job.totalBytes.load();
    // With no total set there is nothing to report, and this also keeps the division below from
    // dividing by zero.
    if (total == 0)
        return;
    // Multiplying first would overflow past 184 PB; dividing first loses nothing that shows.
    const quint64 percent = total > (~quint64(0) / 100) ? done / (total / 100) : done * 100 / total;
    // Example: total 1000 and done 250 give 250*100/1000 = 25. Done can pass total, so the result
    // is held at 100.
    reportPercent(int(std::min<quint64>(percent, 100)));
}

void JobContext::completeProgress()
{
    reportPercent(100);
}

void JobContext::reportPercent(int percent)
{
    // Only changes are reported. m_lastPercent starts at -1, so the first value, even 0, goes out.
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    m_events.progress(m_job.id, percent);
}

void JobContext::volumeOpened(const QString &path)
{
    // openedVolumes already lists the queued archive first, so neither it nor a repeat is stored.
    if (path != m_job.archive && !m_laterVolumes.contains(path))
        m_laterVolumes << path;
}

QStringList JobContext::openedVolumes() const
{
    return QStringList { m_job.archive } + m_laterVolumes;
}

void JobContext::currentFile(const QString &name)
{
    m_events.currentFile(m_job.id, name);
}

void JobContext::offerArchive(const QString &path)
{
    m_events.offerArchive(m_job.id, path);
}

bool JobContext::addArchivesInArchives() const
{
    // The setting is read on each call, so a change applies to the next archive found.
    return Settings::AddArchivesInArchives.read(m_settings) == 1;
}
