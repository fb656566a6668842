#pragma once

#include <QString>
#include <QtGlobal>

// What a scan's thread reports. Called on that thread; the scan list turns
// each call into a queued one onto its own thread.
class ScanReporter
{
public:
    virtual ~ScanReporter() = default;

    virtual void scanStatus(quint64 scanId, const QString &text) = 0;
    virtual void scanProgress(quint64 scanId, int percent) = 0;
    virtual void archiveFound(const QString &path) = 0;
    virtual void folderUnreadable(const QString &folder, const QString &reason) = 0;
    // While the folder list is built: the first volumes of one folder, as
    // archiveFound will report them later in the same order.
    virtual void firstVolumesListed(const QStringList &) { }
    // The closing log entry of a scan that was not aborted.
    virtual void scanSummary(const QString &text) = 0;
};
