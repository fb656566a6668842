#pragma once

#include "extract/SafeDestination.h"

#include <QString>
#include <QStringList>

class JobEvents;
class LogSink;
class PasswordSource;
class PauseGate;
class SettingsStore;
struct ThreadInfo;

// Everything an archive driver needs from the job it runs for: the record,
// the log, the settings, the passwords to try, and the queue to report to.
class JobContext final
{
public:
    JobContext(ThreadInfo &job, LogSink &log, const SettingsStore &settings,
        PasswordSource &passwords, JobEvents &events, PauseGate &pause);

    ThreadInfo &job() const { return m_job; }
    LogSink &log() const { return m_log; }
    PasswordSource &passwords() const { return m_passwords; }

    // Passes the pause gate; true when the job is to stop.
    bool checkpoint();
    bool aborted() const;

    void setTotalBytes(quint64 total);
    // Adds to the done bytes and reports the percentage when it changed.
    void addDoneBytes(quint64 bytes);
    // The end of a successful extraction: 100, also for an empty archive.
    void completeProgress();

    void currentFile(const QString &name);
    void offerArchive(const QString &path);
    // AddArchivesInArchives, read at the moment of use.
    bool addArchivesInArchives() const;

    // A later volume of the set that the driver opened.
    void volumeOpened(const QString &path);
    // The archive, then every later volume the driver opened, once each.
    QStringList openedVolumes() const;

    // How the drivers write files; tests put a failing device here.
    SafeDestination::Writer writer;

private:
    void reportPercent(int percent);

    ThreadInfo &m_job;
    LogSink &m_log;
    const SettingsStore &m_settings;
    PasswordSource &m_passwords;
    JobEvents &m_events;
    PauseGate &m_pause;
    int m_lastPercent = -1;
    QStringList m_laterVolumes;
};
