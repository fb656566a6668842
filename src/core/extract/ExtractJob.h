#pragma once

#include "extract/DriverOutcome.h"
#include "extract/SafeDestination.h"

#include <QString>

class CleanupSteps;
class JobEvents;
class LogSink;
class PasswordProvider;
class PauseGate;
class SettingsStore;
class UnzipLibrary;
class WaitingJobs;
struct ThreadInfo;

// What a job needs around it besides its queue; shared by all jobs.
struct JobServices
{
    LogSink &log;
    const SettingsStore &settings;
    const UnzipLibrary &unzip;
    CleanupSteps &cleanup;
    PasswordProvider *passwordProvider = nullptr;
    QString passwordListPath;
    SafeDestination::Writer writer = {};
};

// The job routine, on the job's own thread once the queue released it:
// extracts the archive by its kind, then runs the cleanup steps. Reports
// to events, asks queue what is waiting, pauses at the gate. Sets the
// record's finished flag and result; the caller reports the end.
DriverOutcome RunExtractJob(ThreadInfo &job, const JobServices &services, JobEvents &events,
    const WaitingJobs &queue, PauseGate &pause);
