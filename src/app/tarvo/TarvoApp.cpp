/*
 * Runs Tarvo without windows. A later start hands its requests over to the first Tarvo through
 * SingleInstance and ends. The first one opens the log and builds the extraction queue, its queue
 * files, the scanner and a CommandProcessor that takes both command-line requests and later
 * hand-overs. An idle timer ends the run once the queue and the scans report they are worked off
 * and no hand-over arrived for IdleGraceMs; --stay turns this off. SIGINT or SIGTERM end the run
 * early. After the event loop, the queue file is deleted or saved and the exit status is chosen.
 */
#include "TarvoApp.h"

#include "FoundToQueue.h"
#include "HeadlessCommandTarget.h"
#include "HeadlessOwner.h"
#include "TerminalLogSink.h"
#include "TerminalPasswordPrompt.h"
#include "TerminalProgressLine.h"
#include "common/CommandProcessor.h"
#include "common/LogFile.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "common/SingleInstance.h"
#include "common/Version.h"
#include "extract/ExtractionQueue.h"
#include "extract/cleanup/ArchiveCleanup.h"
#include "extract/queuefile/QueueFiles.h"
#include "extract/zip/UnzipLibrary.h"
#include "platform/CrashHandler.h"
#include "platform/TerminationSignals.h"
#include "platform/Trash.h"
#include "platform/XdgPaths.h"
#include "scan/ScanList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// How long a headless Tarvo with nothing to do still takes hand-overs.
constexpr int IdleGraceMs = 500;

// Exit status of a run that SIGINT or SIGTERM ended before its queue was
// worked off; a service manager or script can tell it from a finished run.
constexpr int EndedWithWorkLeft = 3;

// Dots in the version become ", ", so version "1.2.3" gives "Tarvo CrashReport v1, 2, 3".
QString crashSubject()
{
    return u"Tarvo CrashReport v"_s + ProgramVersion().split(u'.').join(u", "_s);
}

// Shared by argumentRules and the queries in loadQueues and run, so the spellings cannot drift
// apart.
const QString ResumeFlag = u"--resume"_s;
const QString LoadQueueOption = u"--load-queue"_s;
const QString IgnoreStatusFlag = u"--ignore-status"_s;

// The first log lines of every first-instance run; the last two use fixed colours.
void writeOpeningLines(LogSink &log)
{
    log.AddWelcome(u"Welcome to Tarvo version "_s + ProgramVersion());
    log.AddPlain(u"Tarvo unpacks your archive sets by itself; `tarvo --help` and the README "
                 "tell you how"_s,
        LogColours::Stamp);
    log.AddPlain(u"Please rightclick on a directory to start scanning for archives, then select "
                 "items to unpack in the foundwindow"_s,
        LogColours::Black);
}

} // namespace

// The first list holds flags without a value, the second options that take one; --load-queue may
// repeat.
ArgumentRules TarvoApp::argumentRules()
{
    return { { u"--headless"_s, u"--stay"_s, u"--help"_s, u"--version"_s, ResumeFlag,
                 IgnoreStatusFlag },
        { LoadQueueOption } };
}

QString TarvoApp::helpText()
{
    // A raw string, so quotes and slashes need no escapes. The exit statuses it lists are the ones
    // run returns.
    return uR"(Usage: tarvo [options] [switches]

Tarvo unpacks RAR sets and ZIP archives. While one Tarvo runs, a later start
hands its switches to it and ends as soon as they are handled.

Switches:
  /ADDDIR:DIR          scan the folder tree DIR and extract every archive set
                       found in it next to its volumes
  /ADDRAR:ARCHIVE      queue ARCHIVE (the first volume of a set) for extraction
  /DESTINATION:DIR     where the /ADDRAR: archive goes (default: next to it);
                       a DIR ending in / is created with its parents
  /TOTRAY              start without showing the window

Each argument is one unit: a switch takes the rest of its own argument as
its value, with one pair of surrounding double quotes removed (any other
double quote is part of the path), so nothing inside a path is read as a
switch. An argument without a switch continues the value before it after a
blank, as a shell splits an unquoted path. /TOTRAY counts as an argument of
its own or at the end of a switch argument, outside quotes:
/ADDDIR:"DIR" /TOTRAY. A second folder, archive or destination starts
another request; each destination goes with the archive beside it.

Options:
  --add-dir DIR        the same as /ADDDIR:DIR, DIR taken whole as given
  --add-archive FILE   the same as /ADDRAR:FILE, FILE taken whole as given
  --destination DIR    the same as /DESTINATION:DIR, DIR taken whole as given
  --to-tray            the same as /TOTRAY
  --headless           run without windows (also when no display is set)
  --stay               headless: keep running when there is nothing left to do
  --resume             load every saved queue, oldest first, and work it off
  --load-queue FILE    load the queue file FILE (may be given more than once)
  --ignore-status      with --load-queue: load every job as not done
  --list DIR...        print the first volume of every archive set in the
                       folder trees with a summary of its contents, and end;
                       extracts nothing and runs beside any other Tarvo
  --help               show this help and end
  --version            show the version and end

Relative paths are taken from the folder Tarvo is started in. --resume and
--load-queue only work in the first Tarvo: a later start with them ends with
status 2.

Files:
  $XDG_CONFIG_HOME/Tarvo/Tarvo.conf   settings (default ~/.config/Tarvo)
  $XDG_STATE_HOME/Tarvo/Tarvo.log     log (default ~/.local/state/Tarvo)
  $XDG_STATE_HOME/Tarvo/queues/*.upq  saved queues, one per run not yet done

Exit status: 0 done, 1 a failure, 2 a usage error, 3 ended by SIGINT or
SIGTERM with work left (the saved queue goes on with tarvo --resume).
)"_s;
}

TarvoApp::TarvoApp(ParsedArguments arguments)
    : m_arguments(std::move(arguments))
{ }

// Each request goes over as its own hand-over, in order, and leaves m_arguments only once handled.
// On any other result, the requests still left stay for the caller.
SingleInstance::HandOver TarvoApp::handOver(SingleInstance &instance)
{
    while (!m_arguments.requests.isEmpty()) {
        const SingleInstance::HandOver result
            = instance.handOver(RequestArguments(m_arguments.requests.first(), m_arguments.toTray));
        if (result != SingleInstance::HandOver::Handled)
            return result; // what is left is ours to act on, or lost with the error
        m_arguments.requests.removeFirst();
    }
    // With no requests, nothing is sent at all and the later start simply ends with status 0.
    return SingleInstance::HandOver::Handled;
}

// Loads what --resume and --load-queue ask for, or tells of saved queues
// nobody asked for. False when a queue file could not be read.
bool TarvoApp::loadQueues(QueueFiles &queueFiles, LogSink &log) const
{
    // Relative --load-queue paths are made absolute later against the current folder.
    const QStringList requested = m_arguments.valuesOf(LoadQueueOption);
    if (!m_arguments.has(ResumeFlag) && requested.isEmpty()) {
        // Nothing was asked for, so saved queues are only counted and reported, never loaded.
        const qsizetype saved = queueFiles.savedQueues().size();
        if (saved > 0)
            log.AddInformation(
                u"Saved queues found: %1. Resume them with: tarvo --resume"_s.arg(saved));
        return true;
    }
    bool allRead = true;
    if (m_arguments.has(ResumeFlag)) {
        for (const QString &path : queueFiles.savedQueues())
            allRead = queueFiles.LoadQueue(path, false).has_value() && allRead;
    }
    const bool ignoreResult = m_arguments.has(IgnoreStatusFlag);
    for (const QString &path : requested)
        allRead = queueFiles.LoadQueue(QFileInfo(path).absoluteFilePath(), ignoreResult).has_value()
            && allRead;
    return allRead;
}

int TarvoApp::run()
{
    const SettingsStore settings(XdgPaths::settingsFile());
    // Installed first, so a crash anywhere later in the run is reported.
    CrashHandler::Install(XdgPaths::stateDir(), crashSubject());

    SingleInstance instance(XdgPaths::runtimeDir(), u"Tarvo"_s, u"TarvoWnd"_s);
    // Only one process becomes first; every other start either hands over or finds the first gone.
    if (!instance.tryBecomeFirst()) {
        // The hand-over carries switches only; a queue request would be lost.
        if (m_arguments.has(ResumeFlag) || !m_arguments.valuesOf(LoadQueueOption).isEmpty()) {
            std::fputs("tarvo: another Tarvo is running; --resume and --load-queue only work "
                       "in the first one\n",
                stderr);
            // Status 2 is the usage error from the help text.
            return 2;
        }
        switch (handOver(instance)) {
        case SingleInstance::HandOver::Handled:
            return 0;
        // A first instance is registered but nothing listens; status 1.
        case SingleInstance::HandOver::NoListener:
            std::fputs("Error could not find mainwnd and mutex is set :S\n", stderr);
            return 1;
        // The first Tarvo went away meanwhile, so this process runs the requests handOver left in
        // m_arguments.
        case SingleInstance::HandOver::BecameFirst:
            break;
        }
    }

    LogFile &logFile = LogFile::instance();
    // The state folder may not exist yet, and the log file lives in it.
    QDir().mkpath(XdgPaths::stateDir());
    logFile.Open(XdgPaths::logFile());
    logFile.SetLevel(LogLevelFromSetting(Settings::LogLevel.read(settings)));
    LOG_INFO("Tarvo is started");

    TerminalLogSink log(logFile);
    writeOpeningLines(log);
    // A non-empty error means this instance cannot receive hand-overs, so later starts will fail
    // with NoListener.
    if (!instance.listenError().isEmpty())
        log.AddError(
            u"Later starts cannot hand over their command line: "_s + instance.listenError());

    UnzipLibrary unzip;
    // A failed load is only logged; the run goes on without ZIP support.
    if (!unzip.LoadUnzipLibrary()) {
        log.AddError(
            u"Failed to load Unzip32.dll library: Unzip functions will not be available!"_s);
        LOG_DEVINFO(
            "Shit did not load the unzip thingy... (%s)", qUtf8Printable(unzip.failureReason()));
    }

    TerminalPasswordPrompt passwordPrompt(log);
    HeadlessOwner owner;
    Trash trash;
    ArchiveCleanup cleanup(log, settings, owner, trash);
    QueueFiles queueFiles(XdgPaths::stateDir() + u"/queues"_s, log);
    ExtractionQueue queue({ log, settings, unzip, cleanup, &passwordPrompt,
                              XdgPaths::configDir() + u"/passwords.txt"_s },
        { owner, queueFiles });
    // Attached after the queue is built, because the queue itself takes queueFiles as one of its
    // parts.
    queueFiles.attach(queue);
    TerminalProgressLine progressLine(queue, log);

    FoundToQueue found(queue);
    ScanList scans({ log, settings, found });
    HeadlessCommandTarget target(queue, scans);
    CommandProcessor processor(target, log);

    // A headless run ends when nothing is left to do and no hand-over came
    // in for a while.
    QTimer idleExit;
    idleExit.setSingleShot(true);
    idleExit.setInterval(IdleGraceMs);
    // If work started again during the grace period, the timer does nothing; the next worked-off
    // signal or hand-over restarts it.
    QObject::connect(&idleExit, &QTimer::timeout, qApp, [&queue, &scans] {
        if (!queue.IsExtracting() && !scans.isScanning())
            QCoreApplication::quit();
    });
    const bool stay = m_arguments.has(u"--stay"_s);
    // With --stay nothing starts the timer, so only a termination signal ends the run.
    if (!stay) {
        QObject::connect(
            &queue, &ExtractionQueue::queueWorkedOff, &idleExit, qOverload<>(&QTimer::start));
        QObject::connect(&scans, &ScanList::scansWorkedOff, &idleExit, qOverload<>(&QTimer::start));
    }

    // Each hand-over restarts the grace period, so the requests it brings can start before an idle
    // exit.
    QObject::connect(
        &instance, &SingleInstance::argumentsReceived, qApp, [&](const QStringList &arguments) {
            processor.ProcessHandedOver(arguments);
            if (!stay)
                idleExit.start();
        });

    TerminationSignals termination;
    bool terminated = false;
    // The flag tells a signal's quit apart from an idle quit when the exit status is chosen.
    QObject::connect(&termination, &TerminationSignals::terminationRequested, qApp, [&terminated] {
        terminated = true;
        QCoreApplication::quit();
    });

    // Queues are loaded before the command-line requests are processed.
    const bool queuesRead = loadQueues(queueFiles, log);
    for (const CommandRequest &request : std::as_const(m_arguments.requests))
        processor.Process(request);
    // Started even with nothing queued, so a run with nothing to do ends after the grace period.
    if (!stay)
        idleExit.start();

    QCoreApplication::exec();
    // Work counts as left only when a signal ended the loop while extracting or scanning.
    const bool workLeft = terminated && (queue.IsExtracting() || scans.isScanning());

    // Saved before the queue aborts its running job, which then keeps
    // "not done" and runs again on --resume. A loaded queue of finished
    // jobs never reports itself worked off: its file goes here.
    if (!queue.IsExtracting())
        queueFiles.DeleteQueueFile();
    else if (terminated)
        queueFiles.SaveQueue();
    // Stops listening, so a later start no longer hands over to this process.
    instance.stop();
    // Ending with work left takes precedence: a signalled run with a failed job still exits 3, not
    // 1.
    const int status = workLeft ? EndedWithWorkLeft : queue.anyFailed() || !queuesRead ? 1 : 0;
    LOG_INFO("Tarvo is ended");
    return status;
}
