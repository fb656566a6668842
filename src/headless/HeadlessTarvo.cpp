/*
 * Runs Tarvo without a window. When this process goes on, it attaches terminal logging, a terminal
 * password prompt and an owner that answers yes, then runs the event loop. The loop ends on a
 * termination signal or, without stay, when a single-shot timer fires and the engine is not busy.
 * That timer restarts whenever the queue or the scans are worked off or a hand-over is served.
 */
#include "HeadlessTarvo.h"

#include "HeadlessOwner.h"
#include "TerminalLogSink.h"
#include "TerminalPasswordPrompt.h"
#include "TerminalProgressLine.h"
#include "common/LogFile.h"
#include "extract/ExtractionQueue.h"
#include "platform/TerminationSignals.h"
#include "scan/ScanList.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// How long a headless Tarvo with nothing to do still takes hand-overs.
constexpr int IdleGraceMs = 500;

} // namespace

HeadlessTarvo::HeadlessTarvo(TarvoEngine::Options options, bool stay)
    : m_options(std::move(options))
    , m_stay(stay)
{ }

int HeadlessTarvo::run()
{
    TarvoEngine engine(std::move(m_options));
    // When becomeFirst returns a LaterStart, its error is printed if there is one, its status
    // becomes the exit status, and nothing else runs.
    if (const std::optional<TarvoEngine::LaterStart> later = engine.becomeFirst()) {
        if (!later->error.isEmpty())
            std::fprintf(stderr, "%s\n", qUtf8Printable(later->error));
        return later->status;
    }

    TerminalLogSink log(LogFile::instance());
    TerminalPasswordPrompt passwordPrompt(log);
    HeadlessOwner owner;
    engine.attach({ log, owner, &passwordPrompt, owner, TarvoEngine::Finds::ToQueue });
    TerminalProgressLine progressLine(engine.queue(), log);

    // A headless run ends when nothing is left to do and no hand-over came
    // in for a while.
    QTimer idleExit;
    idleExit.setSingleShot(true);
    idleExit.setInterval(IdleGraceMs);
    QObject::connect(&idleExit, &QTimer::timeout, qApp, [&engine] {
        if (!engine.busy())
            QCoreApplication::quit();
    });
    if (!m_stay) {
        const auto restart = qOverload<>(&QTimer::start);
        QObject::connect(&engine.queue(), &ExtractionQueue::queueWorkedOff, &idleExit, restart);
        QObject::connect(&engine.scans(), &ScanList::scansWorkedOff, &idleExit, restart);
        QObject::connect(&engine, &TarvoEngine::handOverServed, &idleExit, restart);
    }

    TerminationSignals termination;
    bool terminated = false;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, qApp, [&terminated] {
        terminated = true;
        QCoreApplication::quit();
    });

    engine.start();
    if (!m_stay)
        idleExit.start();

    QCoreApplication::exec();
    // terminated tells finish whether the loop ended on a signal rather than from idleness.
    return engine.finish(terminated);
}
