#include "extract/ExtractJob.h"

#include "common/LogSink.h"
#include "extract/CleanupSteps.h"
#include "extract/JobContext.h"
#include "extract/PasswordSource.h"
#include "extract/ThreadInfo.h"
#include "extract/rar/RarDriver.h"
#include "extract/zip/ZipDriver.h"

using namespace Qt::StringLiterals;

namespace {

QString kindOf(const QString &archive)
{
    const qsizetype dot = archive.lastIndexOf(u'.');
    return dot < 0 ? QString() : archive.sliced(dot + 1).toUpper();
}

DriverOutcome extract(const QString &kind, JobContext &context, const JobServices &services)
{
    if (kind == u"ZIP"_s)
        return RunZipDriver(context, services.unzip);
    if (kind == u"RAR"_s || kind == u"001"_s)
        return RunRarDriver(context);
    // Other kinds have nothing to unpack; the cleanup steps still run.
    return DriverOutcome::Succeeded;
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

    PasswordSource passwords(LoadPasswordList(services.passwordListPath), services.passwordProvider,
        job.archive, job.abort);
    JobContext context(job, services.log, services.settings, passwords, events, pause);
    context.writer = services.writer;

    const QString kind = kindOf(job.archive);
    const DriverOutcome outcome = extract(kind, context, services);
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
