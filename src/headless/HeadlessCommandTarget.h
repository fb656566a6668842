#pragma once

#include "common/CommandTarget.h"

class LogSink;

// Stands in for the scanner and the extraction queue until they exist:
// reports what a command line asked for.
class HeadlessCommandTarget final : public CommandTarget
{
public:
    explicit HeadlessCommandTarget(LogSink &log);

    void AddScan(const QString &folder) override;
    void AddExtraction(const QString &archive, const QString &destination, int presetResult,
        bool autoSave, int row) override;
    void BringToFront() override { }

private:
    LogSink &m_log;
};
