#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Reads archive summaries on worker threads while the scan goes on, and
// hands them back in the order the archives were found. Opening an archive
// costs the library a fixed setup far above what listing a folder costs,
// so this is where a listing of many archives spends its time.
class ArchiveInfoPipeline final
{
public:
    using Reader = std::function<QString(const QString &path)>;
    using Sink = std::function<void(const QString &path, const QString &info)>;
    using Notify = std::function<void()>;

    // The sink is called on the thread that calls add(), deliverReady() and
    // drain(). ready, when given, is called on a worker each time a summary
    // is finished, so an event loop can come back for it.
    ArchiveInfoPipeline(Reader reader, Sink sink, unsigned threads, Notify ready = {});
    ~ArchiveInfoPipeline();
    ArchiveInfoPipeline(const ArchiveInfoPipeline &) = delete;
    ArchiveInfoPipeline &operator=(const ArchiveInfoPipeline &) = delete;

    void add(const QString &path);
    // Hands over whatever is finished without waiting.
    void deliverReady();
    // Returns when every archive added so far has reached the sink.
    void drain();

private:
    struct Item
    {
        QString path;
        std::optional<QString> info;
    };

    void work();
    // Hands every finished item at the head to the sink; waits for the
    // next one when wait is set and any is left.
    void deliver(bool wait);

    Reader m_reader;
    Sink m_sink;
    Notify m_ready;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Items not yet delivered; m_items.front() has the number m_delivered.
    std::deque<Item> m_items;
    std::size_t m_delivered = 0;
    std::size_t m_nextToRead = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
