#include "LogEntryBatcher.h"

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
    QMetaObject::invokeMethod(this, &LogEntryBatcher::deliverBatch, Qt::QueuedConnection);
}

void LogEntryBatcher::deliverBatch()
{
    QList<LogEntry> batch;
    bool more = false;
    {
        const std::lock_guard lock(m_lock);
        if (m_pending.size() <= MaxBatch) {
            batch.swap(m_pending);
        } else {
            batch = m_pending.first(MaxBatch);
            m_pending.remove(0, MaxBatch);
        }
        more = !m_pending.isEmpty();
        m_scheduled = more;
    }
    // The rest comes in the next turn, after the window had its share.
    if (more)
        QMetaObject::invokeMethod(this, &LogEntryBatcher::deliverBatch, Qt::QueuedConnection);
    m_deliver(batch);
}
