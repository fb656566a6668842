/*
 * Parses the list-mode arguments, scans each folder in turn and serves as the scan's reporter.
 * First volumes go into the pipeline, whose sink prints one tab-separated line per archive. An
 * unreadable folder goes to the error stream and sets the exit status. Each folder's summary line
 * is printed after draining the pipeline, so it follows all of that folder's archive lines.
 */
#include "ArchiveLister.h"

#include "common/PrintableText.h"
#include "scan/ArchiveInfo.h"
#include "scan/ScanJob.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

ArchiveLister::ArchiveLister(std::FILE *out, std::FILE *err)
    : m_out(out)
    , m_err(err)
    , m_info([](const QString &path) { return ArchiveInfo::ReadArchiveInfo(path); },
          [this](const QString &path, const QString &info) {
              // The path is made printable; the summary is written as the reader returned it.
              const QString line = PrintableText(path) + u'\t' + info + u'\n';
              std::fputs(line.toUtf8().constData(), m_out);
          },
          std::thread::hardware_concurrency())
{ }

int ArchiveLister::run(const QStringList &arguments, const QString &workingDirectory)
{
    QStringList folders;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        // After --, every argument is a folder, even one that begins with --.
        if (!optionsEnded && argument == u"--"_s) {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == u"--list"_s || argument == u"--headless"_s)) {
            continue;
        } else if (!optionsEnded && argument.startsWith(u"--"_s)) {
            std::fprintf(m_err, "tarvo: %s cannot be used with --list (see tarvo --help)\n",
                qUtf8Printable(argument));
            return 2;
        } else {
            folders.append(argument);
        }
    }
    if (folders.isEmpty()) {
        std::fputs("tarvo: --list needs at least one folder (see tarvo --help)\n", m_err);
        return 2;
    }

    for (const QString &folder : std::as_const(folders)) {
        // A relative folder is resolved against the given working directory. canonicalFilePath is
        // empty for a path that does not exist, so then the cleaned absolute path is scanned
        // instead.
        const QFileInfo info(QDir(workingDirectory), folder);
        const QString canonical = info.canonicalFilePath();
        ScanJob job;
        job.directory = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
        RunScan(job, *this);
    }
    // The status is 1 once any folder was unreadable, even when later folders listed fine.
    return m_anyUnreadable ? 1 : 0;
}

// The summaries are read while the scan goes on; they reach the output in
// the order the scan reports its archives.
void ArchiveLister::firstVolumesListed(const QStringList &paths)
{
    for (const QString &path : paths)
        m_info.add(path);
}

void ArchiveLister::folderUnreadable(const QString &folder, const QString &reason)
{
    m_anyUnreadable = true;
    std::fprintf(m_err, "tarvo: could not list the folder %s: %s\n",
        qUtf8Printable(PrintableText(folder)), qUtf8Printable(reason));
}

void ArchiveLister::scanSummary(const QString &text)
{
    m_info.drain();
    std::fprintf(m_out, "%s\n", qUtf8Printable(PrintableText(text)));
}
