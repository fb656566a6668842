#pragma once

#include <QString>

#include <atomic>

// The record of one extraction job. The queue owns it on the main thread;
// the job's worker reads archive and destination and writes the counters,
// finished and result. Flags shared by both are atomic.
struct ThreadInfo
{
    enum Result : int { None = 0, Succeeded = 1, Failed = 2 };

    quint64 id = 0; // stable: rows move when jobs are removed
    QString archive; // the queued path, normally the first volume
    QString destination; // folder to extract into
    std::atomic<quint64> totalBytes { 0 };
    std::atomic<quint64> doneBytes { 0 };
    std::atomic<int> row { -1 };
    std::atomic<bool> abort { false };
    std::atomic<bool> finished { false };
    std::atomic<bool> waiting { false };
    std::atomic<int> result { None };
};
