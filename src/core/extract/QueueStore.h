#pragma once

// Where the queue is kept across restarts. Called on the main thread at
// the moments the queue changes.
class QueueStore
{
public:
    virtual ~QueueStore() = default;
    virtual void SaveQueue() = 0;
    virtual void DeleteQueueFile() = 0;
};
