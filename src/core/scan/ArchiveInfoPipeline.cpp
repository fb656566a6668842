/*
 * Runs a worker pool over a shared deque. add() appends an item, workers claim items by sequence
 * number and read them unlocked, and deliver() pops only finished items from the front. So the
 * sink sees summaries in add order, however the reads finish. One mutex guards the deque and the
 * counters, and one condition variable wakes both the workers and drain().
 */
#include "scan/ArchiveInfoPipeline.h"

ArchiveInfoPipeline::ArchiveInfoPipeline(Reader reader, Sink sink, unsigned threads, Notify ready)
    : m_reader(std::move(reader))
    , m_sink(std::move(sink))
    , m_ready(std::move(ready))
{
    for (unsigned i = 0; i < std::max(threads, 1u); ++i)
        m_threads.emplace_back([this] { work(); });
}

ArchiveInfoPipeline::~ArchiveInfoPipeline()
{
    {
        const std::lock_guard lock(m_mutex);
        // Workers return at their next wake even when items are left unread.
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void ArchiveInfoPipeline::add(const QString &path)
{
    {
        const std::lock_guard lock(m_mutex);
        m_items.push_back({ path, std::nullopt });
    }
    m_changed.notify_all();
    deliver(false);
}

void ArchiveInfoPipeline::deliverReady()
{
    deliver(false);
}

void ArchiveInfoPipeline::drain()
{
    deliver(true);
}

void ArchiveInfoPipeline::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(
            lock, [this] { return m_stopping || m_nextToRead < m_delivered + m_items.size(); });
        if (m_stopping)
            return;
        // number is absolute; its deque index is number - m_delivered, recomputed after relocking
        // because deliveries may have popped items ahead of it.
        const std::size_t number = m_nextToRead++;
        // Items are only dropped once delivered, and this one is not yet.
        const QString path = m_items[number - m_delivered].path;
        lock.unlock();
        QString info = m_reader(path);
        lock.lock();
        m_items[number - m_delivered].info = std::move(info);
        m_changed.notify_all();
        if (m_ready) {
            lock.unlock();
            m_ready();
            lock.lock();
        }
    }
}

void ArchiveInfoPipeline::deliver(bool wait)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (wait)
            m_changed.wait(lock, [this] { return m_items.empty() || m_items.front().info; });
        if (m_items.empty() || !m_items.front().info)
            return;
        Item item = std::move(m_items.front());
        m_items.pop_front();
        ++m_delivered;
        // The sink runs unlocked, so it may call add() without deadlock.
        lock.unlock();
        m_sink(item.path, *item.info);
        lock.lock();
    }
}
