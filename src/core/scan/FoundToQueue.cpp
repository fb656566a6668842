/*
 * Queues each found first volume at once with an empty destination.
 */
#include "scan/FoundToQueue.h"

#include "extract/ArchiveQueue.h"

void FoundToQueue::AddArchive(const QString &path)
{
    m_queue.AddExtraction(path, QString(), 0, true);
}
