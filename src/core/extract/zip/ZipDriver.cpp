/*
 * Runs one ZIP job through the ZIP layer. It turns the job context into layer callbacks, lists the
 * archive to learn the total for progress, then extracts into the job's destination. Aborts are
 * checked before and right after each layer call, so an abort answers Aborted even when the layer
 * also returned a failure code. Failures are logged with the layer's code followed by the archive
 * path.
 */
#include "extract/zip/ZipDriver.h"

#include "common/ArchiveNames.h"
#include "common/LogSink.h"
#include "extract/JobContext.h"
#include "extract/PasswordSource.h"
#include "extract/ThreadInfo.h"
#include "extract/zip/UnzipLibrary.h"
#include "extract/zip/ZipLayer.h"

using namespace Qt::StringLiterals;

namespace {

// Reports one written file: progress, an archive found inside, the current file.
int serviceFile(JobContext &context, const QString &path, quint64 size)
{
    // A non-zero answer stops the extraction, so an abort ends it at the next written file.
    if (context.aborted())
        return -1;
    context.addDoneBytes(size);
    // The name first: the setting is read from its file on every call.
    if (LooksLikeArchive(path) && context.addArchivesInArchives()) {
        if (context.aborted())
            return -1;
        context.offerArchive(path);
    }
    // Only the part after the last '/' is shown, since the layer passes paths with '/' as
    // separator.
    context.currentFile(path.mid(path.lastIndexOf(u'/') + 1));
    return 0;
}

std::optional<QString> nextPassword(JobContext &context)
{
    std::optional<QString> password = context.passwords().next();
    if (!password && context.passwords().userGaveUp())
        context.log().AddError(u"Closed or timed out password dialog, failed unpacking..."_s);
    return password;
}

ZipLayer::Callbacks callbacksFor(JobContext &context)
{
    ZipLayer::Callbacks callbacks;
    callbacks.service = [&context](const QString &path, quint64 size) {
        return serviceFile(context, path, size);
    };
    callbacks.password = [&context](const QString &) { return nextPassword(context); };
    // The context's checkpoint answers true to stop while the layer's answers false, hence the
    // negation.
    callbacks.checkpoint = [&context] { return !context.checkpoint(); };
    callbacks.message = [&context](const QString &line) { context.log().AddError(line); };
    callbacks.writer = context.writer;
    return callbacks;
}

// The line is what with %1 replaced by the code, the archive path right after it.
DriverOutcome failure(JobContext &context, const QString &what, int code)
{
    // For example, "Error listing (retcode=%1)..." with code 9 and archive "a.zip" logs "Error
    // listing (retcode=9)...a.zip".
    context.log().AddError(what.arg(code) + context.job().archive);
    return DriverOutcome::Failed;
}

} // namespace

DriverOutcome RunZipDriver(JobContext &context, const UnzipLibrary &library)
{
    if (!library.isLoaded()) {
        context.log().AddError(u"Unzip functions are not loaded!"_s);
        return DriverOutcome::Failed;
    }
    ThreadInfo &job = context.job();
    job.doneBytes = 0;
    const ZipLayer::Callbacks callbacks = callbacksFor(context);

    // Checked before the listing pass opens the archive at all.
    if (context.checkpoint())
        return DriverOutcome::Aborted;
    quint64 total = 0;
    const int listed = ZipLayer::List(job.archive, &total, callbacks);
    if (context.aborted())
        return DriverOutcome::Aborted;
    if (listed != ZipLayer::Ok)
        return failure(context, u"Error listing (retcode=%1)..."_s, listed);
    context.setTotalBytes(total);

    if (context.aborted())
        return DriverOutcome::Aborted;
    const int extracted = ZipLayer::Extract(job.archive, job.destination, callbacks);
    // Tested before the code, so a stop caused by the abort shows as Aborted rather than as an
    // error line.
    if (context.aborted())
        return DriverOutcome::Aborted;
    if (extracted != ZipLayer::Ok)
        return failure(context, u"Error unzipping (retcode=%1)..."_s, extracted);
    context.completeProgress();
    return DriverOutcome::Succeeded;
}
