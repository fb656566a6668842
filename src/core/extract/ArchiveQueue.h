#pragma once

#include <QString>

// Where archives are sent to be extracted: the extraction queue, or a fake
// in tests of what feeds it.
class ArchiveQueue
{
public:
    virtual ~ArchiveQueue() = default;

    // Appends a job. An empty destination means the archive's own folder;
    // presetResult 1 or 2: a job loaded as done or failed, which never runs.
    virtual void AddExtraction(
        const QString &archive, const QString &destination, int presetResult, bool autoSave)
        = 0;
};
