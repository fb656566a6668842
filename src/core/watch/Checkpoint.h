#pragma once

#include "common/PauseGate.h"

#include <atomic>

// A place where a worker may be held or stopped: it sleeps there while the
// pass is paused, then learns whether to give up.
class Checkpoint final
{
public:
    Checkpoint(const std::atomic<bool> &abort, PauseGate &pause)
        : m_abort(abort)
        , m_pause(pause)
    { }

    // Sleeps while paused; true when the pass is to stop.
    bool aborted() const
    {
        m_pause.pass(m_abort);
        return m_abort.load();
    }

private:
    const std::atomic<bool> &m_abort;
    PauseGate &m_pause;
};
