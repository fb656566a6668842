#pragma once

#include "common/CommandTarget.h"

class ExtractionQueue;
class LogSink;

// What a command line reaches in a headless Tarvo: the extraction queue,
// and (until the scanner exists) a log line for a folder to scan. There is
// no window to bring forward.
class HeadlessCommandTarget final : public CommandTarget
{
public:
    HeadlessCommandTarget(ExtractionQueue &queue, LogSink &log);

    void AddScan(const QString &folder) override;
    void AddExtraction(const QString &archive, const QString &destination, int presetResult,
        bool autoSave, int row) override;
    void BringToFront() override { }

private:
    ExtractionQueue &m_queue;
    LogSink &m_log;
};
