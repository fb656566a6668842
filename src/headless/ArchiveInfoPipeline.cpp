/*
 * Reads archive summaries on worker threads and hands them to the sink in the order their paths
 * were added. One mutex guards the items, the next index to read and the next index to deliver.
 * The reader and the sink run with it released, and delivery happens on the caller's thread from
 * add or drain.
 */
#include "ArchiveInfoPipeline.h"

ArchiveInfoPipeline::ArchiveInfoPipeline(Reader reader, Sink sink, unsigned threads)
    : m_reader(std::move(reader))
    , m_sink(std::move(sink))
{
    // At least one worker, so a hardware_concurrency of 0 still reads.
    for (unsigned i = 0; i < std::max(threads, 1u); ++i)
        m_threads.emplace_back([this] { work(); });
}

ArchiveInfoPipeline::~ArchiveInfoPipeline()
{
    {
        const std::lock_guard lock(m_mutex);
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

void ArchiveInfoPipeline::drain()
{
    deliver(true);
}

void ArchiveInfoPipeline::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || m_nextToRead < m_items.size(); });
        // Stopping leaves any unread items unread.
        if (m_stopping)
            return;
        const std::size_t index = m_nextToRead++;
        const QString path = m_items[index].path;
        lock.unlock();
        QString info = m_reader(path);
        lock.lock();
        m_items[index].info = std::move(info);
        m_changed.notify_all();
    }
}

void ArchiveInfoPipeline::deliver(bool wait)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (wait)
            m_changed.wait(lock, [this] {
                // Wakes when the next item in order has its summary, or when every item added so
                // far has gone out.
                return m_nextToDeliver == m_items.size() || m_items[m_nextToDeliver].info;
            });
        // This stops at the first item still being read; with summaries done for items 0 and 2,
        // only 0 goes out.
        if (m_nextToDeliver == m_items.size() || !m_items[m_nextToDeliver].info)
            return;
        Item item = std::move(m_items[m_nextToDeliver++]);
        lock.unlock();
        m_sink(item.path, *item.info);
        lock.lock();
    }
}
