#pragma once

#include "common/CommandTarget.h"

class ExtractionQueue;
class ScanList;

// What a command line reaches in a headless Tarvo: the scans and the
// extraction queue. There is no window to bring forward.
class HeadlessCommandTarget final : public CommandTarget
{
public:
    HeadlessCommandTarget(ExtractionQueue &queue, ScanList &scans);

    void AddScan(const QString &folder) override;
    void AddExtraction(const QString &archive, const QString &destination, int presetResult,
        bool autoSave) override;
    void BringToFront() override { }

private:
    ExtractionQueue &m_queue;
    ScanList &m_scans;
};
