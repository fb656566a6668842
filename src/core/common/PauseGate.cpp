#include "common/PauseGate.h"

void PauseGate::setPaused(bool paused)
{
    {
        const std::lock_guard lock(m_mutex);
        m_paused = paused;
    }
    m_resumed.notify_all();
}

bool PauseGate::isPaused() const
{
    const std::lock_guard lock(m_mutex);
    return m_paused;
}

void PauseGate::pass(const std::atomic<bool> &abort)
{
    std::unique_lock lock(m_mutex);
    m_resumed.wait(lock, [&] { return !m_paused || abort.load(); });
}

void PauseGate::wakeAll()
{
    // Taking the lock orders the wake after a sleeper's test of its flag.
    {
        const std::lock_guard lock(m_mutex);
    }
    m_resumed.notify_all();
}
