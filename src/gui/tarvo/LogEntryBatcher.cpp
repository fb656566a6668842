#include "LogEntryBatcher.h"

#include <algorithm>

LogEntryBatcher::LogEntryBatcher(Deliver deliver, QObject *parent)
    : QObject(parent)
    , m_deliver(std::move(deliver))
{ }

void LogEntryBatcher::post(const LogEntry &entry)
{
    {
        const std::lock_guard lock(m_lock);
        m_pending.append(entry);
        if (m_scheduled)
            return;
        m_scheduled = true;
    }
    schedule();
}

void LogEntryBatcher::schedule()
{
    QMetaObject::invokeMethod(this, &LogEntryBatcher::deliverBatch, Qt::QueuedConnection);
}

void LogEntryBatcher::deliverBatch()
{
    if (m_handedOn == m_taken.size()) {
        // The workers wait for the lock only as long as a swap takes.
        m_taken.clear();
        m_handedOn = 0;
        const std::lock_guard lock(m_lock);
        m_taken.swap(m_pending);
    }

    const qsizetype count = std::min(MaxBatch, m_taken.size() - m_handedOn);
    QList<LogEntry> batch;
    batch.reserve(count);
    for (qsizetype n = 0; n < count; ++n)
        batch.append(std::move(m_taken[m_handedOn + n]));
    m_handedOn += count;

    // The rest comes in a later turn, after the window had its share.
    bool more = m_handedOn < m_taken.size();
    if (!more) {
        const std::lock_guard lock(m_lock);
        more = m_scheduled = !m_pending.isEmpty();
    }
    if (more)
        schedule();
    if (!batch.isEmpty())
        m_deliver(std::move(batch));
}
