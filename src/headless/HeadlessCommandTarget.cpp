/*
 * Forwards command-line requests unchanged: folders to the scan list, and archives with their
 * destination, preset result and auto-save flag to the extraction queue.
 */
#include "HeadlessCommandTarget.h"

#include "extract/ExtractionQueue.h"
#include "scan/ScanList.h"

HeadlessCommandTarget::HeadlessCommandTarget(ExtractionQueue &queue, ScanList &scans)
    : m_queue(queue)
    , m_scans(scans)
{ }

void HeadlessCommandTarget::AddScan(const QString &folder)
{
    m_scans.AddScan(folder);
}

void HeadlessCommandTarget::AddExtraction(
    const QString &archive, const QString &destination, int presetResult, bool autoSave)
{
    m_queue.AddExtraction(archive, destination, presetResult, autoSave);
}
