#include "HeadlessCommandTarget.h"

#include "common/LogSink.h"

using namespace Qt::StringLiterals;

HeadlessCommandTarget::HeadlessCommandTarget(LogSink &log)
    : m_log(log)
{ }

void HeadlessCommandTarget::AddScan(const QString &folder)
{
    m_log.AddInformation(u"Scan asked for: "_s + folder);
}

void HeadlessCommandTarget::AddExtraction(
    const QString &archive, const QString &destination, int, bool, int)
{
    const QString where = destination.isEmpty() ? u"next to the archive"_s : destination;
    m_log.AddInformation(u"Extraction asked for: "_s + archive + u" to "_s + where);
}
