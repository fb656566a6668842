#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

// One question a worker posted to the main thread, shared by both: either
// may be gone first. The worker waits for the answer or its stop flag;
// once it stopped waiting, the question is abandoned and the main thread
// no longer asks it.
template<typename Answer> class PendingAnswer
{
public:
    // Main thread: false when the worker stopped waiting already.
    bool wanted()
    {
        const std::lock_guard lock(m_mutex);
        return !m_abandoned;
    }

    // Main thread.
    void give(Answer answer)
    {
        const std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
        m_answered.notify_all();
    }

    // Worker: the answer, or nothing once stop is set. Nobody signals the
    // stop, so the flag is looked at every few milliseconds.
    std::optional<Answer> wait(const std::atomic<bool> &stop)
    {
        constexpr std::chrono::milliseconds StopPoll { 20 };
        std::unique_lock lock(m_mutex);
        while (!m_answer && !stop.load())
            m_answered.wait_for(lock, StopPoll);
        m_abandoned = true;
        // An answer that came together with the stop counts for nothing.
        return stop.load() ? std::nullopt : m_answer;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<Answer> m_answer;
    bool m_abandoned = false;
};
