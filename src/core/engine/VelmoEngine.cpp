/*
 * Decides whether a Velmo start watches folders itself or passes its command or folder requests to
 * the Velmo already running, then runs the watcher controller until finish(). The single-instance
 * lock settles the choice. When a lone command finds no running Velmo, it is applied straight to
 * the dirs file and this start ends. Hand-overs received later are parsed into watcher commands
 * and go through apply(), like the command line's own requests.
 */
#include "engine/VelmoEngine.h"

#include "common/LogSink.h"
#include "common/Settings.h"
#include "common/Version.h"
#include "platform/XdgPaths.h"
#include "watch/DirsFile.h"
#include "watch/WatcherCommands.h"
#include "watch/WatcherController.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

const QString NoListener = u"Error could not find mainwnd and mutex is set :S"_s;

} // namespace

VelmoEngine::Places VelmoEngine::Places::ofUser()
{
    return { XdgPaths::settingsFile(), DirsFile::defaultPath(), XdgPaths::runtimeDir(),
        QCoreApplication::applicationDirPath() };
}

VelmoEngine::VelmoEngine(VelmoCommandLine commandLine, Places places, LogSink &log, bool headless,
    std::unique_ptr<ProcessStarter> starter, QObject *parent)
    : QObject(parent)
    , m_commandLine(std::move(commandLine))
    , m_places(std::move(places))
    , m_log(log)
    , m_settings(m_places.settingsFile)
    , m_instance(m_places.runtimeDir, u"Velmo"_s, u"VelmoWnd"_s)
    , m_starter(std::move(starter))
    , m_controller(std::make_unique<WatcherController>(WatcherController::Services {
          m_settings, *m_starter, m_places.dirsFile, m_places.velmoDir, headless }))
{
    // Runs for each hand-over that reaches this start while it holds the instance.
    connect(&m_instance, &SingleInstance::argumentsReceived, this,
        [this](const QStringList &arguments) { apply(ParseWatcherCommand(arguments)); });
    connect(
        m_controller.get(), &WatcherController::setFailed, this, [this] { m_setFailed = true; });
    // Every pass's result is kept for finish(); only a --once run is told that its pass ended.
    connect(m_controller.get(), &WatcherController::passEnded, this, [this](int result) {
        m_passResult = result;
        if (once())
            Q_EMIT onePassEnded();
    });
}

VelmoEngine::~VelmoEngine() = default;

bool VelmoEngine::once() const
{
    return m_commandLine.has(u"--once"_s);
}

VelmoEngine::Decision VelmoEngine::becomeFirstOrHandOver()
{
    if (m_commandLine.command)
        return handOverCommand();
    // Without a command, taking the lock means this start watches; otherwise its requests go to
    // the lock holder.
    if (m_instance.tryBecomeFirst())
        return { true, 0, {} };
    return handOverRequests();
}

// The command goes to the running Velmo; when none runs, it is carried out
// on dirs.cfg here and this start ends.
VelmoEngine::Decision VelmoEngine::handOverCommand()
{
    const WatcherCommand &command = *m_commandLine.command;
    if (!m_instance.tryBecomeFirst()) {
        switch (m_instance.handOver(WatcherCommandArguments(command))) {
        case SingleInstance::HandOver::Handled:
            return { false, 0, {} };
        case SingleInstance::HandOver::NoListener:
            return { false, 1, NoListener };
        case SingleInstance::HandOver::BecameFirst:
            break;
        }
    }
    // Reached both when the lock was free and when the holder ended during the hand-over. The lock
    // is let go afterwards, so a later start is not kept from becoming first.
    const WatcherCommands::Outcome outcome
        = WatcherCommands::ApplyToDirsFile(command, m_places.dirsFile);
    m_instance.stop();
    return { false, outcome.status, outcome.message };
}

// Another Velmo holds the lock: it gets the folders to watch. When it ends
// meanwhile, this start watches in its place.
VelmoEngine::Decision VelmoEngine::handOverRequests()
{
    for (const CommandRequest &request : std::as_const(m_commandLine.arguments.requests)) {
        // Requests go one at a time, in order. A NoListener ends this start with status 1 even
        // after earlier requests were handled, and an empty request list hands nothing over.
        switch (m_instance.handOver(RequestArguments(request, m_commandLine.arguments.toTray))) {
        case SingleInstance::HandOver::Handled:
            break;
        case SingleInstance::HandOver::NoListener:
            return { false, 1, NoListener };
        case SingleInstance::HandOver::BecameFirst:
            return { true, 0, {} };
        }
    }
    return { false, 0,
        once() ? u"velmo: another Velmo is running and watches the folders"_s : QString() };
}

void VelmoEngine::start()
{
    m_controller->setPostExecution(Settings::PostExecution.read(m_settings));
    m_log.AddInformation(u"Velmo "_s + ProgramVersion() + u" is watching"_s);
    if (!m_instance.listenError().isEmpty())
        m_log.AddError(
            u"Later starts cannot hand over their command: "_s + m_instance.listenError());
    // The saved folders load before the command line's requests, so those requests act on the
    // loaded list and the empty-list notice reflects both.
    m_controller->LoadDirs();
    for (const CommandRequest &request : std::as_const(m_commandLine.arguments.requests))
        apply(WatcherCommandFor(request));
    if (m_controller->list().isEmpty())
        m_log.AddInformation(WatcherCommands::NothingWatched());
    m_controller->start();
}

void VelmoEngine::apply(const WatcherCommand &command)
{
    // An added watch without a destination is asked about when a callback is set; without a
    // callback it goes to the controller as it stands.
    if (command.kind == WatcherCommand::Kind::AddWatch && command.destination.isEmpty()
        && m_askDestination)
        m_askDestination(command.source);
    else
        WatcherCommands::Apply(command, *m_controller, m_log);
}

int VelmoEngine::finish()
{
    m_controller->stop();
    m_instance.stop();
    m_log.AddInformation(u"Velmo is ended"_s);
    // With --once, a last pass whose result is 1 and no failed set gives 0, and any other result
    // gives 1; without --once the status is always 0.
    return once() && (m_passResult != 1 || m_setFailed) ? 1 : 0;
}
