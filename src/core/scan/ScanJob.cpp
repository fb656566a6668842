/*
 * Runs one scan in two phases. First a FolderWalk lists the tree, reporting list growth and
 * unreadable folders through ListStatus. Then a pass over the walked folders sends progress, each
 * first volume found and a running count to the ScanReporter. Abort is checked before every folder
 * and file, and an aborted scan reports no summary.
 */
#include "scan/ScanJob.h"

#include "common/ArchiveNames.h"
#include "common/FolderWalk.h"
#include "scan/ScanReporter.h"

#include <QFile>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Every archive name has a three-character extension; testing that on the
// raw bytes spares decoding the names of all other files.
bool isArchiveName(const char *name)
{
    const char *dot = std::strrchr(name, '.');
    // The cheap byte test on the extension runs first; the name is decoded only when it passes.
    return dot && std::strlen(dot + 1) == 3 && IsArchiveFile(QFile::decodeName(name));
}

class ListStatus final : public FolderWalk::Observer
{
public:
    ListStatus(const ScanJob &job, ScanReporter &reporter)
        : m_job(job)
        , m_reporter(reporter)
    { }

    void listGrew(qsizetype length) override
    {
        m_reporter.scanStatus(m_job.id, u"Creating directorylist [%1]"_s.arg(length));
    }
    void folderUnreadable(const QString &folder, const QString &reason) override
    {
        m_reporter.folderUnreadable(folder, reason);
    }
    // Reports a folder's first volumes as one batch and skips folders that have none.
    void folderListed(const QString &folder, const QStringList &files) override
    {
        QStringList firstVolumes;
        for (const QString &name : files) {
            if (IsFirstVolume(QString(folder + name)))
                firstVolumes.append(folder + name);
        }
        if (!firstVolumes.isEmpty())
            m_reporter.firstVolumesListed(firstVolumes);
    }

private:
    const ScanJob &m_job;
    ScanReporter &m_reporter;
};

} // namespace

bool RunScan(const ScanJob &job, ScanReporter &reporter)
{
    ListStatus status(job, reporter);
    const FolderWalk::Rules rules { isArchiveName, true, [&job] { return job.abort.load(); } };
    const std::optional<std::vector<WalkedFolder>> folders
        = FolderWalk::Walk(job.directory, rules, status);
    if (!folders || job.abort)
        return false;

    reporter.scanStatus(job.id, u"none found"_s);
    const qsizetype total = qsizetype(folders->size());
    int added = 0;
    int archives = 0;
    int lastPercent = 0;
    for (qsizetype i = 0; i < total; ++i) {
        if (job.abort)
            return false;
        const qsizetype remaining = total - i - 1;
        // The percent of folders reached, counting the current one: with 4 folders the first gives
        // 25 and the last 100. It is never 0, so the first folder always reports.
        const int percent = int(100 - remaining * 100 / total);
        if (percent != lastPercent) {
            reporter.scanProgress(job.id, percent);
            lastPercent = percent;
        }
        const WalkedFolder &folder = (*folders)[std::size_t(i)];
        for (const QString &name : folder.files) {
            if (job.abort)
                return false;
            const QString path = folder.path + name;
            if (IsFirstVolume(path)) {
                reporter.archiveFound(path);
                ++added;
            }
            // archives counts every archive file walked; added counts only those taken as first
            // volumes.
            ++archives;
            reporter.scanStatus(job.id, u"Added: %1 [Total: %2]"_s.arg(added).arg(archives));
        }
    }
    if (job.abort)
        return false;
    reporter.scanSummary(job.directory + u" contained %1 archives"_s.arg(archives));
    return true;
}
