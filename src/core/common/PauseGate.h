#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// Cooperative pause: workers pass the gate at their checkpoints (every data
// block, every file) and sleep there while the queue is paused. A worker
// that sleeps here holds no lock of the log or of a library.
class PauseGate final
{
public:
    void setPaused(bool paused);
    bool isPaused() const;

    // Returns at once when not paused; otherwise sleeps until resumed or
    // until abort is set (the setter calls wakeAll()).
    void pass(const std::atomic<bool> &abort);

    // Wakes every sleeper so it can look at its abort flag again.
    void wakeAll();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_paused = false;
};
