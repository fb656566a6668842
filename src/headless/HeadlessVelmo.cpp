/*
 * Runs the watcher at a terminal. The engine first decides whether this process watches or hands
 * its command line to another; the decision's message and status are used only when it does not
 * watch. A watching process logs each watcher event and runs the event loop until a pass ends or
 * SIGINT or SIGTERM arrives, and then takes its exit status from the engine's finish.
 */
#include "HeadlessVelmo.h"

#include "TerminalLogSink.h"
#include "WatcherEventLog.h"
#include "common/LogFile.h"
#include "engine/VelmoEngine.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>

#include <cstdio>

HeadlessVelmo::HeadlessVelmo(VelmoCommandLine commandLine)
    : m_commandLine(std::move(commandLine))
{ }

int HeadlessVelmo::run()
{
    LogFile noLogFile; // Velmo keeps no log file; its lines go to the terminal
    TerminalLogSink log(noLogFile);
    VelmoEngine engine(std::move(m_commandLine), VelmoEngine::Places::ofUser(), log, true);
    const VelmoEngine::Decision decision = engine.becomeFirstOrHandOver();
    if (!decision.watch) {
        if (!decision.message.isEmpty())
            std::fprintf(stderr, "%s\n", qUtf8Printable(decision.message));
        return decision.status;
    }

    WatcherEventLog::Show(engine, log);
    QObject::connect(&engine, &VelmoEngine::onePassEnded, qApp, [] { QCoreApplication::quit(); });
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, qApp,
        [] { QCoreApplication::quit(); });
    engine.start();
    QCoreApplication::exec();
    // finish runs only after the event loop has returned, whichever of the two quit connections
    // ended it.
    return engine.finish();
}
