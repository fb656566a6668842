#include "extract/ExtractJob.h"

#include "common/LogSink.h"
#include "extract/ArchiveDriver.h"
#include "extract/ArchiveDrivers.h"
#include "extract/CleanupSteps.h"
#include "extract/JobContext.h"
#include "extract/PasswordSource.h"
#include "extract/ThreadInfo.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QString kindOf(const QString &archive)
{
    const qsizetype dot = archive.lastIndexOf(u'.');
    return dot < 0 ? QString() : archive.sliced(dot + 1).toUpper();
}

// Arguments and folder listings decode bytes that are not UTF-8 to U+FFFD,
// so such a name no longer leads to its file.
bool nameIsKept(const QString &path)
{
    return !path.contains(QChar::ReplacementCharacter)
        && QFile::decodeName(QFile::encodeName(path)) == path;
}

QString kindOfSpecialFile(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    if (S_ISDIR(info.st_mode))
        return u"a folder"_s;
    if (S_ISFIFO(info.st_mode))
        return u"a FIFO (named pipe)"_s;
    if (S_ISSOCK(info.st_mode))
        return u"a socket"_s;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return u"a device"_s;
    return {};
}

// Why the archive cannot be read as a file; nothing when it can. Links are
// followed; what is not a regular file is refused before any driver could
// block on it.
std::optional<QString> unreadable(const QString &archive)
{
    const RegularFile file(archive);
    if (file.descriptor() >= 0)
        return std::nullopt;
    if (file.error() == ENOENT && !nameIsKept(archive))
        return u"the name is not valid UTF-8; rename it or start tarvo in a UTF-8 locale"_s;
    const QString kind = kindOfSpecialFile(archive);
    if (!kind.isEmpty())
        return u"it is "_s + kind + u", not an archive file"_s;
    return qt_error_string(file.error());
}

// A library that opens a set's later volumes by name itself: one that is a
// FIFO or a device would block it for good.
std::optional<QString> unreadableVolume(const ArchiveDriver &driver, const QString &archive)
{
    for (const QString &volume : driver.volumesOpenedByLibrary(archive)) {
        const QString kind = kindOfSpecialFile(volume);
        if (!kind.isEmpty())
            return u"its volume "_s + volume + u" is "_s + kind + u", not an archive file"_s;
    }
    return std::nullopt;
}

DriverOutcome extract(const ArchiveDriver *driver, JobContext &context)
{
    // Other kinds have nothing to unpack; the cleanup steps still run.
    return driver ? driver->extract(context) : DriverOutcome::Succeeded;
}

DriverOutcome end(ThreadInfo &job, DriverOutcome outcome)
{
    if (outcome == DriverOutcome::Failed)
        job.result = ThreadInfo::Failed;
    else if (outcome == DriverOutcome::Succeeded)
        job.result = ThreadInfo::Succeeded;
    job.finished = true;
    return outcome;
}

} // namespace

DriverOutcome RunExtractJob(ThreadInfo &job, const JobServices &services, JobEvents &events,
    const WaitingJobs &queue, PauseGate &pause)
{
    services.log.AddInformation(job.archive + u" has started unpacking..."_s, LogColours::Started);
    const QString kind = kindOf(job.archive);
    const ArchiveDrivers drivers(services.unzip);
    const ArchiveDriver *driver = drivers.driverFor(kind);
    std::optional<QString> why = unreadable(job.archive);
    if (!why && driver)
        why = unreadableVolume(*driver, job.archive);
    if (why) {
        services.log.AddError(u"Cannot unpack "_s + job.archive + u": "_s + *why);
        return end(job, DriverOutcome::Failed);
    }

    PasswordSource passwords(LoadPasswordList(services.passwordListPath), services.passwordProvider,
        job.archive, job.abort);
    JobContext context(job, services.log, services.settings, passwords, events, pause);
    context.writer = services.writer;

    const DriverOutcome outcome = extract(driver, context);
    if (outcome != DriverOutcome::Succeeded)
        return end(job, outcome);

    services.cleanup.removeArchive(job, kind, context.openedVolumes(), queue);
    if (context.checkpoint())
        return end(job, DriverOutcome::Aborted);
    services.cleanup.filterByExtension(job, queue);
    if (context.checkpoint())
        return end(job, DriverOutcome::Aborted);
    services.cleanup.renameDirectory(job, queue);
    if (context.checkpoint())
        return end(job, DriverOutcome::Aborted);

    end(job, DriverOutcome::Succeeded);
    services.log.AddInformation(job.archive + u" is finished unpacking..."_s, LogColours::Finished);
    return DriverOutcome::Succeeded;
}
