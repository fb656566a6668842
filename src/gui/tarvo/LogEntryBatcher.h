#pragma once

#include "common/LogSink.h"

#include <QList>
#include <QObject>

#include <functional>
#include <mutex>

// Carries log entries from any thread to the thread the batcher lives on.
// Entries wait in a buffer under a lock; one queued call at a time takes
// them over, and hands at most MaxBatch on per turn of the event loop, so a
// flood of entries never holds the window for long and each thread's
// entries keep their order.
class LogEntryBatcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogEntryBatcher)

public:
    static constexpr qsizetype MaxBatch = 10'000;

    using Deliver = std::function<void(QList<LogEntry>)>;

    explicit LogEntryBatcher(Deliver deliver, QObject *parent = nullptr);

    // Any thread.
    void post(const LogEntry &entry);

private:
    void deliverBatch();
    void schedule();

    Deliver m_deliver;
    std::mutex m_lock;
    QList<LogEntry> m_pending; // guarded by m_lock
    bool m_scheduled = false; // guarded by m_lock
    // Taken over from m_pending, not handed on yet: the batcher's thread only.
    QList<LogEntry> m_taken;
    qsizetype m_handedOn = 0;
};
