#pragma once

#include <QString>

#include <atomic>

class ScanReporter;

// Parameters and flags of one scan. The scan list sets abort; the scan's
// thread reports through the reporter and returns when done or aborted.
struct ScanJob
{
    quint64 id = 0;
    QString directory;
    std::atomic<bool> abort { false };
};

// Walks the job's folder tree and reports the first volume of every archive
// set in it. Returns false when it was aborted.
bool RunScan(const ScanJob &job, ScanReporter &reporter);
