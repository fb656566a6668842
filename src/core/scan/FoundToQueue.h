#pragma once

#include "scan/FoundArchives.h"

class ArchiveQueue;

// When nobody is there to choose from a found list (headless), every first
// volume a scan finds is queued at once, to be extracted next to its volumes.
class FoundToQueue final : public FoundArchives
{
public:
    explicit FoundToQueue(ArchiveQueue &queue)
        : m_queue(queue)
    { }

    void AddArchive(const QString &path) override;
    void ClearFoundList() override { }

private:
    ArchiveQueue &m_queue;
};
