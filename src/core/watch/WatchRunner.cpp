/*
 * Runs one WatchCycle at a time on its own QThread and forwards its signals to the main thread.
 * Each start numbers the pass, and every relay and the end handler compare that number and m_cycle
 * before acting, so reports still queued from a halted pass are dropped. A pass always ends
 * through halt, which sets the abort flag, wakes a paused worker, joins the thread and frees the
 * cycle.
 */
#include "watch/WatchRunner.h"

#include "platform/ThreadPriority.h"
#include "watch/WatchCycle.h"

#include <QThread>

WatchRunner::WatchRunner(ProcessStarter &starter, QObject *parent)
    : QObject(parent)
    , m_starter(starter)
{ }

WatchRunner::~WatchRunner()
{
    if (m_cycle)
        halt();
}

template<typename... Args>
void WatchRunner::relay(void (WatchCycle::*signal)(Args...), void (WatchRunner::*own)(Args...))
{
    // Captured by value: a later start bumps m_pass, and this pass's queued reports then fail the
    // check.
    const quint64 pass = m_pass;
    connect(
        m_cycle.get(), signal, this,
        [this, pass, own](Args... args) {
            if (pass == m_pass && m_cycle)
                Q_EMIT(this->*own)(args...);
        },
        Qt::QueuedConnection);
}

bool WatchRunner::start(const WatchSetup &setup)
{
    // A pass still exists until halt frees it, even after its run has returned.
    if (m_cycle)
        return false;
    // The flag is shared by reference with the cycle, so it is cleared before the new cycle is
    // built.
    m_abort = false;
    const quint64 pass = ++m_pass;
    m_cycle = std::make_unique<WatchCycle>(setup, m_starter, m_abort, m_pause);

    relay(&WatchCycle::watchProgress, &WatchRunner::watchProgress);
    relay(&WatchCycle::fileProgress, &WatchRunner::fileProgress);
    relay(&WatchCycle::watchComplete, &WatchRunner::watchComplete);
    relay(&WatchCycle::setIncomplete, &WatchRunner::setIncomplete);
    relay(&WatchCycle::setFailed, &WatchRunner::setFailed);
    relay(&WatchCycle::nothingToUnpack, &WatchRunner::nothingToUnpack);
    relay(&WatchCycle::tarvoStarted, &WatchRunner::tarvoStarted);
    relay(&WatchCycle::tarvoStartFailed, &WatchRunner::tarvoStartFailed);
    relay(&WatchCycle::handOverRefused, &WatchRunner::handOverRefused);
    relay(&WatchCycle::passFinished, &WatchRunner::passFinished);
    relay(&WatchCycle::passAborted, &WatchRunner::passAborted);
    // Connected after the relays, so the end arrives after the last report.
    const auto ended = [this, pass] { onCycleEnded(pass); };
    connect(m_cycle.get(), &WatchCycle::passFinished, this, ended, Qt::QueuedConnection);
    connect(m_cycle.get(), &WatchCycle::passAborted, this, ended, Qt::QueuedConnection);

    // The thread holds a raw pointer; the cycle outlives it because halt joins the thread before
    // freeing the cycle.
    m_thread.reset(QThread::create([cycle = m_cycle.get()] {
        // Verifying reads whole sets; like tarvo's jobs it yields to
        // interactive work.
        ThreadPriority::SetNiceValue(
            ThreadPriority::CurrentThreadId(), ThreadPriority::BelowNormal);
        cycle->run();
    }));
    m_thread->start();
    return true;
}

void WatchRunner::stop()
{
    if (m_cycle)
        Q_EMIT passEnded(halt());
}

void WatchRunner::setPaused(bool paused)
{
    m_pause.setPaused(paused);
}

bool WatchRunner::isPaused() const
{
    return m_pause.isPaused();
}

void WatchRunner::onCycleEnded(quint64 pass)
{
    if (pass == m_pass && m_cycle)
        Q_EMIT passEnded(halt());
}

int WatchRunner::halt()
{
    m_abort = true;
    // Wakes a paused worker so it can see the abort instead of staying paused.
    m_pause.wakeAll();
    m_thread->wait();
    // Read only after the join, when run has returned; Running and Aborted both give 0.
    const int result = m_cycle->outcome() == WatchCycle::Outcome::Finished ? 1 : 0;
    m_thread.reset();
    m_cycle.reset();
    return result;
}
