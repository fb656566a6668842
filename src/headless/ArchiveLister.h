#pragma once

#include "scan/ArchiveInfoPipeline.h"
#include "scan/ScanReporter.h"

#include <QStringList>

#include <cstdio>

// `tarvo --list DIR...`: scans each folder tree and prints one line per
// first volume with the summary of its contents, then the folder's summary
// line. It extracts nothing and runs beside any other Tarvo.
class ArchiveLister final : private ScanReporter
{
public:
    ArchiveLister(std::FILE *out, std::FILE *err);

    // The folders after "--list"; the exit status: 0, 1 when a folder could
    // not be read, 2 on a usage error.
    int run(const QStringList &arguments, const QString &workingDirectory);

private:
    void scanStatus(quint64, const QString &) override { }
    void scanProgress(quint64, int) override { }
    void firstVolumesListed(const QStringList &paths) override;
    void archiveFound(const QString &) override { }
    void folderUnreadable(const QString &folder, const QString &reason) override;
    void scanSummary(const QString &text) override;

    std::FILE *m_out;
    std::FILE *m_err;
    bool m_anyUnreadable = false;
    ArchiveInfoPipeline m_info;
};
