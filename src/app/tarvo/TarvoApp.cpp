#include "TarvoApp.h"

#include "HeadlessCommandTarget.h"
#include "HeadlessOwner.h"
#include "TerminalLogSink.h"
#include "TerminalPasswordPrompt.h"
#include "TerminalProgressLine.h"
#include "common/CommandProcessor.h"
#include "common/LogFile.h"
#include "common/SettingsStore.h"
#include "common/SingleInstance.h"
#include "common/Version.h"
#include "extract/CleanupSteps.h"
#include "extract/ExtractionQueue.h"
#include "extract/QueueStore.h"
#include "extract/zip/UnzipLibrary.h"
#include "platform/CrashHandler.h"
#include "platform/TerminationSignals.h"
#include "platform/XdgPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// How long a headless Tarvo with nothing to do still takes hand-overs.
constexpr int IdleGraceMs = 500;

QString crashSubject()
{
    return u"Tarvo CrashReport v"_s + ProgramVersion().split(u'.').join(u", "_s);
}

// Queue files and the cleanup after extraction are not built yet; until
// then the queue lives only as long as the process and nothing is tidied.
class NoQueueFiles final : public QueueStore
{
public:
    void SaveQueue() override { }
    void DeleteQueueFile() override { }
};

class NoCleanup final : public CleanupSteps
{
public:
    void removeArchive(const ThreadInfo &, const QString &) override { }
    void filterByExtension(const ThreadInfo &, const WaitingJobs &) override { }
    void renameDirectory(const ThreadInfo &, const WaitingJobs &) override { }
};

void writeOpeningLines(LogSink &log)
{
    log.AddPlain(
        u"Welcome to Tarvo version "_s + ProgramVersion(), LogColours::Welcome, true, true);
    log.AddPlain(u"Tarvo unpacks your archive sets by itself; `tarvo --help` and the README "
                 "tell you how"_s,
        LogColours::Stamp);
    log.AddPlain(u"Please rightclick on a directory to start scanning for archives, then select "
                 "items to unpack in the foundwindow"_s,
        LogColours::Black);
}

} // namespace

ArgumentRules TarvoApp::argumentRules()
{
    return { { u"--headless"_s, u"--stay"_s, u"--help"_s, u"--version"_s }, {} };
}

QString TarvoApp::helpText()
{
    return uR"(Usage: tarvo [options] [switches]

Tarvo unpacks RAR sets and ZIP archives. While one Tarvo runs, a later start
hands its switches to it and ends as soon as they are handled.

Switches:
  /ADDDIR:DIR          scan the folder tree DIR for archive sets
  /ADDRAR:ARCHIVE      queue ARCHIVE (the first volume of a set) for extraction
  /DESTINATION:DIR     where the /ADDRAR: archive goes (default: next to it);
                       a DIR ending in / is created with its parents
  /TOTRAY              start without showing the window

Options:
  --add-dir DIR        the same as /ADDDIR:DIR
  --add-archive FILE   the same as /ADDRAR:FILE
  --destination DIR    the same as /DESTINATION:DIR
  --to-tray            the same as /TOTRAY
  --headless           run without windows (also when no display is set)
  --stay               headless: keep running when there is nothing left to do
  --help               show this help and end
  --version            show the version and end

Relative paths are taken from the folder Tarvo is started in.

Files:
  $XDG_CONFIG_HOME/Tarvo/Tarvo.conf   settings (default ~/.config/Tarvo)
  $XDG_STATE_HOME/Tarvo/Tarvo.log     log (default ~/.local/state/Tarvo)

Exit status: 0 done, 1 a failure, 2 a usage error.
)"_s;
}

TarvoApp::TarvoApp(ParsedArguments arguments)
    : m_arguments(std::move(arguments))
{ }

SingleInstance::HandOver TarvoApp::handOver(SingleInstance &instance)
{
    while (!m_arguments.tails.isEmpty()) {
        const SingleInstance::HandOver result = instance.handOver(m_arguments.tails.first());
        if (result != SingleInstance::HandOver::Handled)
            return result; // what is left is ours to act on, or lost with the error
        m_arguments.tails.removeFirst();
    }
    return SingleInstance::HandOver::Handled;
}

int TarvoApp::run()
{
    const SettingsStore settings(XdgPaths::settingsFile());
    CrashHandler::Install(XdgPaths::stateDir(), crashSubject());

    SingleInstance instance(XdgPaths::runtimeDir(), u"Tarvo"_s, u"TarvoWnd"_s);
    if (!instance.tryBecomeFirst()) {
        switch (handOver(instance)) {
        case SingleInstance::HandOver::Handled:
            return 0;
        case SingleInstance::HandOver::NoListener:
            std::fputs("Error could not find mainwnd and mutex is set :S\n", stderr);
            return 1;
        case SingleInstance::HandOver::BecameFirst:
            break;
        }
    }

    LogFile &logFile = LogFile::instance();
    QDir().mkpath(XdgPaths::stateDir());
    logFile.Open(XdgPaths::logFile());
    logFile.SetLevel(
        LogLevelFromSetting(settings.GetProfileInt(SettingsStore::Section, u"LogLevel"_s, 1)));
    LOG_INFO("Tarvo is started");

    TerminalLogSink log(logFile);
    writeOpeningLines(log);
    if (!instance.listenError().isEmpty())
        log.AddError(
            u"Later starts cannot hand over their command line: "_s + instance.listenError());

    UnzipLibrary unzip;
    if (!unzip.LoadUnzipLibrary()) {
        log.AddError(
            u"Failed to load Unzip32.dll library: Unzip functions will not be available!"_s);
        LOG_DEVINFO(
            "Shit did not load the unzip thingy... (%s)", qUtf8Printable(unzip.failureReason()));
    }

    TerminalPasswordPrompt passwordPrompt(log);
    NoCleanup cleanup;
    NoQueueFiles queueFiles;
    HeadlessOwner owner;
    ExtractionQueue queue({ log, settings, unzip, cleanup, &passwordPrompt,
                              XdgPaths::configDir() + u"/passwords.txt"_s },
        { owner, owner, queueFiles });
    TerminalProgressLine progressLine(queue, log);

    HeadlessCommandTarget target(queue, log);
    CommandProcessor processor(target, log);

    // A headless run ends when nothing is left to do and no hand-over came
    // in for a while.
    QTimer idleExit;
    idleExit.setSingleShot(true);
    idleExit.setInterval(IdleGraceMs);
    QObject::connect(&idleExit, &QTimer::timeout, qApp, [&queue] {
        if (!queue.IsExtracting())
            QCoreApplication::quit();
    });
    const bool stay = m_arguments.has(u"--stay"_s);
    if (!stay)
        QObject::connect(
            &queue, &ExtractionQueue::queueWorkedOff, &idleExit, qOverload<>(&QTimer::start));

    QObject::connect(
        &instance, &SingleInstance::commandLineReceived, qApp, [&](const QString &tail) {
            processor.ProcessCommandLine(tail);
            if (!stay)
                idleExit.start();
        });

    TerminationSignals termination;
    QObject::connect(
        &termination, &TerminationSignals::terminationRequested, qApp, &QCoreApplication::quit);

    for (const QString &tail : std::as_const(m_arguments.tails))
        processor.ProcessCommandLine(tail);
    if (!stay)
        idleExit.start();

    QCoreApplication::exec();

    instance.stop();
    const int status = queue.anyFailed() ? 1 : 0;
    LOG_INFO("Tarvo is ended");
    return status;
}
