#include "HeadlessCommandTarget.h"

#include "common/LogSink.h"
#include "extract/ExtractionQueue.h"

using namespace Qt::StringLiterals;

HeadlessCommandTarget::HeadlessCommandTarget(ExtractionQueue &queue, LogSink &log)
    : m_queue(queue)
    , m_log(log)
{ }

void HeadlessCommandTarget::AddScan(const QString &folder)
{
    m_log.AddInformation(u"Scan asked for: "_s + folder);
}

void HeadlessCommandTarget::AddExtraction(
    const QString &archive, const QString &destination, int presetResult, bool autoSave, int row)
{
    m_queue.AddExtraction(archive, destination, presetResult, autoSave, row);
}
