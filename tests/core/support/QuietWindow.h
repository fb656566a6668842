#pragma once

// A main window nobody looks at and a queue store that keeps nothing, for
// tests of what the queue does.

#include "common/MainWindowSignals.h"
#include "extract/QueueStore.h"

class QuietWindow final : public MainWindowSignals, public QueueStore
{
public:
    void Flash() override { }
    void ToFront() override { }
    void Raise() override { }
    void SaveQueue() override { }
    void DeleteQueueFile() override { }
};
