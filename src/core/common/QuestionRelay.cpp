#include "common/QuestionRelay.h"

#include "common/QuestionAsker.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// How often a waiting worker looks at its stop flag: nobody signals it.
constexpr std::chrono::milliseconds StopPoll { 20 };

// One posted question, shared by the worker and the main thread: either
// may be gone first.
struct Pending
{
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<bool> answer;
    bool abandoned = false;
};

} // namespace

QuestionRelay::QuestionRelay(QuestionAsker &asker)
    : m_asker(asker)
{ }

bool QuestionRelay::askYesNo(
    const QString &text, const QString &caption, const std::atomic<bool> &stop)
{
    if (QThread::currentThread() == m_home.thread())
        return m_asker.askYesNo(text, caption);

    const auto pending = std::make_shared<Pending>();
    QuestionAsker *asker = &m_asker;
    QMetaObject::invokeMethod(
        &m_home,
        [pending, asker, text, caption] {
            {
                const std::lock_guard lock(pending->mutex);
                // The worker stopped before its question came up: nobody to ask for.
                if (pending->abandoned)
                    return;
            }
            const bool yes = asker->askYesNo(text, caption);
            const std::lock_guard lock(pending->mutex);
            pending->answer = yes;
            pending->answered.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(pending->mutex);
    while (!pending->answer && !stop.load())
        pending->answered.wait_for(lock, StopPoll);
    pending->abandoned = true;
    // A yes that came together with the stop still counts as no.
    return pending->answer.value_or(false) && !stop.load();
}
