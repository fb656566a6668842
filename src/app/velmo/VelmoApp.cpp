/*
 * Runs Velmo in the terminal. run() does one of four things: it prints the watch list, hands a
 * command or requests to a Velmo already running, changes dirs.cfg itself when none runs, or
 * becomes the watcher. The SingleInstance made in run() is passed to watch(), which keeps
 * listening on it, so a later start's arguments arrive as argumentsReceived and go through
 * apply(). watch() turns each WatcherController signal into a log line and runs the event loop
 * until quit. It then stops the controller and the instance in that order.
 */
#include "VelmoApp.h"

#include "TerminalLogSink.h"
#include "common/LogFile.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "common/Version.h"
#include "platform/CrashHandler.h"
#include "platform/TerminationSignals.h"
#include "platform/XdgPaths.h"
#include "watch/DetachedProcessStarter.h"
#include "watch/DirsFile.h"
#include "watch/WatcherController.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Splits the dotted version and joins its parts with ", ", so version 1.2.3 gives "Velmo
// CrashReport v1, 2, 3".
QString crashSubject()
{
    return u"Velmo CrashReport v"_s + ProgramVersion().split(u'.').join(u", "_s);
}

// Builds text for log lines only. An argument with a space, or an empty one, is put in single
// quotes: program with "a b" and "" shows as program 'a b' ''. Quotes already inside an argument
// are left as they are.
QString commandLine(const QString &program, const QStringList &arguments)
{
    QStringList shown { program };
    for (const QString &argument : arguments)
        shown << (argument.contains(u' ') || argument.isEmpty() ? u'\'' + argument + u'\''
                                                                : argument);
    return shown.join(u' ');
}

// Used by both applyHere() and apply(), so a failed save of the watch list is reported in the same
// words whether or not a Velmo was running.
const QString SaveError = u"Error saving dirs.cfg"_s;

} // namespace

// --remove-watch, with its number, is the one option here that takes a value; what --add-watch and
// the control options ask for reaches the class as the WatcherCommand given to the constructor.
ArgumentRules VelmoApp::argumentRules()
{
    return { { u"--headless"_s, u"--once"_s, u"--help"_s, u"--version"_s, u"--list-watches"_s,
                 u"--scan-now"_s, u"--stop-scan"_s, u"--pause"_s },
        { u"--remove-watch"_s } };
}

QString VelmoApp::helpText()
{
    return uR"(Usage: velmo [options]

Velmo watches folders for SFV lists, checks the files they list by CRC-32
and hands every complete set to Tarvo, which extracts it below the watched
folder's destination. One Velmo runs per user; a later start hands its
command to it and ends.

Options:
  --headless           run without windows (also when no display is set)
  --once               run one pass over the watched folders and end
  --add-watch SOURCE DESTINATION
                       watch SOURCE; its sets are extracted below DESTINATION
  --remove-watch N     stop watching the folder numbered N by --list-watches
  --list-watches       print the watched folders and end
  --scan-now           the running Velmo starts a pass now
  --stop-scan          the running Velmo ends its pass; the countdown goes on
  --pause              the running Velmo pauses (or resumes) its pass, or
                       its countdown when no pass runs
  --add-dir DIR, /ADDDIR:DIR
                       watch DIR; the desktop asks for its destination
  --help               show this help and end
  --version            show the version and end

Without a command Velmo watches: a pass at once, then one every ReScan
seconds (default 300) until SIGINT or SIGTERM. Headless, every event is
printed as one line with the time.

Settings (group [Settings] of $XDG_CONFIG_HOME/Tarvo/Tarvo.conf, shared with
Tarvo): ReScan, PostExecution (a command run after every complete set; %1
the set's folder, %2 its SFV list, %3 its first volume, each passed as one
argument, never to a shell), RenameSFV, DeleteSFV, CreateNoCheckFile,
DeleteVelmo, AddQuietToTarvo.

Files:
  $XDG_CONFIG_HOME/Tarvo/dirs.cfg     the watched folders

Exit status: 0 done, 1 a failure, 2 a usage error.
)"_s;
}

VelmoApp::VelmoApp(ParsedArguments arguments, std::optional<WatcherCommand> command)
    : m_arguments(std::move(arguments))
    , m_command(std::move(command))
{ }

// The crash handler is installed before anything else, so even the plain listing runs with it.
int VelmoApp::run()
{
    CrashHandler::Install(XdgPaths::stateDir(), crashSubject());
    // Listing reads dirs.cfg directly and never creates the SingleInstance, so it works beside a
    // running Velmo.
    if (m_arguments.has(u"--list-watches"_s))
        return listWatches();

    // Created here rather than in watch() because its first-or-not test decides whether this
    // process watches at all; when it does, the same object becomes watch()'s listener.
    SingleInstance instance(XdgPaths::runtimeDir(), u"Velmo"_s, u"VelmoWnd"_s);
    // A command goes to the running Velmo. Only when this process holds the lock, or gets it
    // during the hand-over, does applyHere() act on dirs.cfg.
    if (m_command) {
        if (!instance.tryBecomeFirst()) {
            switch (instance.handOver(WatcherCommandArguments(*m_command))) {
            case SingleInstance::HandOver::Handled:
                return 0;
            case SingleInstance::HandOver::NoListener:
                std::fputs("Error could not find mainwnd and mutex is set :S\n", stderr);
                return 1;
            // Handled like a won tryBecomeFirst(): the command is applied here by applyHere().
            case SingleInstance::HandOver::BecameFirst:
                break;
            }
        }
        // Even as the first instance, a command does not start a watcher: applyHere() changes the
        // file and the process ends with its status.
        return applyHere(*m_command);
    }

    // Without a command, each request is handed over one at a time. With no requests the loop does
    // nothing, handedOver stays true, and a second start just ends.
    if (!instance.tryBecomeFirst()) {
        bool handedOver = true;
        for (const CommandRequest &request : std::as_const(m_arguments.requests)) {
            const SingleInstance::HandOver result
                = instance.handOver(RequestArguments(request, m_arguments.toTray));
            if (result == SingleInstance::HandOver::NoListener) {
                std::fputs("Error could not find mainwnd and mutex is set :S\n", stderr);
                return 1;
            }
            // The running Velmo went away during a hand-over, so this process watches itself;
            // watch() applies m_arguments.requests on its own.
            if (result == SingleInstance::HandOver::BecameFirst) {
                handedOver = false;
                break;
            }
        }
        // With --once, a second start runs no pass of its own. It says that another Velmo is
        // watching and still ends with status 0.
        if (handedOver && !instance.isFirst()) {
            if (m_arguments.has(u"--once"_s))
                std::fputs("velmo: another Velmo is running and watches the folders\n", stderr);
            return 0;
        }
    }
    return watch(instance);
}

// Numbers start at 1, the same numbers --remove-watch takes. Only include == 1 is printed as
// watched; any other value is printed as skipped.
int VelmoApp::listWatches() const
{
    const WatchList list = DirsFile::LoadDirs(DirsFile::defaultPath());
    if (list.isEmpty()) {
        std::puts("No folder is watched. Add one with: velmo --add-watch SOURCE DESTINATION");
        return 0;
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        const WatchEntry &entry = list.at(i);
        std::printf("%lld\t%s\t%s\t%s\n", static_cast<long long>(i + 1),
            entry.include == 1 ? "watched" : "skipped", qUtf8Printable(entry.source),
            qUtf8Printable(entry.destination));
    }
    return 0;
}

// Only AddWatch and RemoveWatch can be done without a watcher. Scan, stop, pause and anything else
// end with status 1. The whole list is loaded, changed and saved back; for example, number 3
// removes index 2.
int VelmoApp::applyHere(const WatcherCommand &command) const
{
    WatchList list = DirsFile::LoadDirs(DirsFile::defaultPath());
    switch (command.kind) {
    case WatcherCommand::Kind::AddWatch:
        list.add(command.source, command.destination);
        break;
    case WatcherCommand::Kind::RemoveWatch:
        if (!list.remove(command.number - 1)) {
            std::fprintf(stderr, "velmo: no watched folder has the number %d\n", command.number);
            return 1;
        }
        break;
    default:
        std::fputs("velmo: no Velmo is running\n", stderr);
        return 1;
    }
    if (!DirsFile::SaveDirs(DirsFile::defaultPath(), list)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(SaveError));
        return 1;
    }
    return 0;
}

// Reports through the log instead of an exit status. It runs inside the watcher, both for the
// start's own requests and for commands handed over by later starts.
void VelmoApp::apply(const WatcherCommand &command, WatcherController &controller, LogSink &log)
{
    switch (command.kind) {
    case WatcherCommand::Kind::None:
        return;
    case WatcherCommand::Kind::AddWatch:
        if (command.source.isEmpty())
            log.AddError(u"You must have a source directory!"_s);
        else if (command.destination.isEmpty())
            log.AddError(u"No destination for "_s + command.source
                + u"; add it with: velmo --add-watch SOURCE DESTINATION"_s);
        else if (!controller.AddWatchDir(command.source, command.destination))
            log.AddError(SaveError);
        else
            log.AddInformation(
                u"Watching "_s + command.source + u", unpacking below "_s + command.destination);
        return;
    case WatcherCommand::Kind::RemoveWatch: {
        // number is 1-based, as --list-watches prints it. The source is read before removal so the
        // log line can still name it: number 2 on a list of two removes index 1 and logs that
        // entry's source.
        const qsizetype index = command.number - 1;
        const QString source
            = index < controller.list().size() ? controller.list().at(index).source : QString();
        // An index past the end yields an empty source and is reported as an unknown number,
        // without calling RemoveWatchDir().
        if (source.isEmpty() && index >= controller.list().size())
            log.AddError(u"No watched folder has the number %1"_s.arg(command.number));
        else if (!controller.RemoveWatchDir(index))
            log.AddError(SaveError);
        else
            log.AddInformation(u"No longer watching "_s + source);
        return;
    }
    case WatcherCommand::Kind::ScanNow:
        controller.forceStart();
        return;
    case WatcherCommand::Kind::StopScan:
        controller.forceStop();
        return;
    case WatcherCommand::Kind::Pause:
        controller.togglePause();
        // After the toggle, the log shows where it landed: the pass status in lower case while a
        // pass runs, otherwise the time left on the countdown.
        log.AddInformation(controller.isPassRunning()
                ? u"Pass "_s + controller.status().toLower()
                : u"Next pass in "_s + controller.countdownText());
        return;
    case WatcherCommand::Kind::Unknown:
        log.AddError(u"Not understood: nothing done"_s);
        return;
    }
}

// The lambdas below capture these locals by reference; they run only from the
// QCoreApplication::exec() inside this function, while the locals exist.
int VelmoApp::watch(SingleInstance &instance)
{
    const SettingsStore settings(XdgPaths::settingsFile());
    LogFile noLogFile; // Velmo keeps no log file; its lines go to the terminal
    TerminalLogSink log(noLogFile);
    DetachedProcessStarter starter;
    // PostExecution is read from the same settings store and handed to the controller after it is
    // built.
    WatcherController controller({ settings, starter, DirsFile::defaultPath(),
        QCoreApplication::applicationDirPath(), true });
    controller.setPostExecution(Settings::PostExecution.read(settings));

    QObject::connect(&controller, &WatcherController::passStarted, qApp,
        [&] { log.AddInformation(u"Pass started"_s); });
    QObject::connect(&controller, &WatcherController::setComplete, qApp,
        [&](const QString &sfv, const QString &firstVolume) {
            log.AddInformation(u"Set complete: "_s + firstVolume
                + (sfv.isEmpty() ? QString() : u" (SFV list now "_s + sfv + u')'));
        });
    QObject::connect(&controller, &WatcherController::setIncomplete, qApp, [&](const QString &sfv) {
        log.AddInformation(u"Set incomplete, checked again next pass: "_s + sfv);
    });
    // Once set, it stays true across passes, and it makes a --once run end with status 1.
    bool setFailed = false;
    QObject::connect(&controller, &WatcherController::setFailed, qApp,
        [&](const QString &, const QString &reason) {
            setFailed = true;
            log.AddError(reason);
        });
    QObject::connect(
        &controller, &WatcherController::nothingToUnpack, qApp, [&](const QString &folder) {
            log.AddInformation(u"No archive in the complete set, nothing for Tarvo: "_s + folder);
        });
    QObject::connect(&controller, &WatcherController::tarvoStarted, qApp,
        [&](const QString &program, const QStringList &arguments) {
            log.AddInformation(u"Tarvo started: "_s + commandLine(program, arguments));
        });
    QObject::connect(&controller, &WatcherController::tarvoStartFailed, qApp,
        [&](const QString &program, const QStringList &arguments) {
            log.AddError(u"Tarvo could not be started, the set is tried again next pass: "_s
                + commandLine(program, arguments));
        });
    QObject::connect(&controller, &WatcherController::handOverRefused, qApp,
        [&](const QString &firstVolume, const QString &reason) {
            log.AddError(
                u"Not handed to Tarvo, tried again next pass: "_s + firstVolume + u": "_s + reason);
        });
    QObject::connect(&controller, &WatcherController::postExecutionStarted, qApp,
        [&](const QString &program, const QStringList &arguments) {
            log.AddInformation(u"Post execution started: "_s + commandLine(program, arguments));
        });
    QObject::connect(&controller, &WatcherController::postExecutionFailed, qApp,
        [&](const QString &program, const QStringList &arguments) {
            log.AddError(
                u"Post execution could not be started: "_s + commandLine(program, arguments));
        });

    const bool once = m_arguments.has(u"--once"_s);
    int passResult = 0;
    // With --once, the first passEnded quits the loop, so a single pass runs. Otherwise each end
    // of a pass logs when the next one comes.
    QObject::connect(&controller, &WatcherController::passEnded, qApp, [&](int result) {
        passResult = result;
        if (once) {
            QCoreApplication::quit();
            return;
        }
        log.AddInformation(u"Pass ended; the next one in "_s + controller.countdownText());
    });

    // Arguments from later starts are parsed into a command and applied here, inside the event
    // loop, with errors going to the log.
    QObject::connect(
        &instance, &SingleInstance::argumentsReceived, qApp, [&](const QStringList &arguments) {
            apply(ParseWatcherCommand(arguments), controller, log);
        });
    // SIGINT and SIGTERM only quit the loop, so the stop calls and the closing log line after
    // exec() still run.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, qApp,
        [] { QCoreApplication::quit(); });

    log.AddInformation(u"Velmo "_s + ProgramVersion() + u" is watching"_s);
    if (!instance.listenError().isEmpty())
        log.AddError(u"Later starts cannot hand over their command: "_s + instance.listenError());
    // The saved list is loaded before the start's own requests are applied, so they add to it, and
    // start() comes last so the first pass already sees them.
    controller.LoadDirs();
    for (const CommandRequest &request : std::as_const(m_arguments.requests))
        apply(WatcherCommandFor(request), controller, log);
    if (controller.list().isEmpty())
        log.AddInformation(u"No folder is watched. Add one with: velmo --add-watch SOURCE "
                           "DESTINATION"_s);
    controller.start();

    QCoreApplication::exec();
    // Once the loop has ended, the controller is stopped first, then the instance stops taking
    // hand-overs.
    controller.stop();
    instance.stop();
    log.AddInformation(u"Velmo is ended"_s);
    // Only --once can end with status 1: when the pass result is anything but 1, or when any set
    // failed. passResult 1 with no failed set gives 0. A --once run quit by a signal before its
    // pass ended keeps passResult 0, so it ends with 1.
    return once && (passResult != 1 || setFailed) ? 1 : 0;
}
