/*
 * Carries out a WatcherCommand in one of two ways. Apply acts on the running controller and
 * reports through the log. ApplyToDirsFile works when no Velmo runs and changes dirs.cfg directly,
 * returning an exit status and a message. The dirs.cfg path loads the whole list, changes one
 * entry and saves it; the controller path leaves the saving to WatcherController and only turns
 * its result into log lines. ListText reads dirs.cfg and formats it for --list-watches.
 */
#include "watch/WatcherCommands.h"

#include "common/LogSink.h"
#include "watch/DirsFile.h"
#include "watch/WatcherController.h"

using namespace Qt::StringLiterals;

namespace {

const QString SaveError = u"Error saving dirs.cfg"_s;

void addWatch(const WatcherCommand &command, WatcherController &controller, LogSink &log)
{
    // An empty source is checked first, so a bare add reports the missing folder. An empty
    // destination is not asked for here; it is refused, with the command that supplies one.
    if (command.source.isEmpty())
        log.AddError(u"You must have a source directory!"_s);
    else if (command.destination.isEmpty())
        log.AddError(u"No destination for "_s + command.source
            + u"; add it with: velmo --add-watch SOURCE DESTINATION"_s);
    else if (!controller.AddWatchDir(command.source, command.destination))
        log.AddError(SaveError);
    else
        log.AddInformation(
            u"Watching "_s + command.source + u", unpacking below "_s + command.destination);
}

void removeWatch(const WatcherCommand &command, WatcherController &controller, LogSink &log)
{
    // Numbers are shown from 1, so number 3 is index 2. A number of 0 or below gives a negative
    // index and is refused, just like a number past the end.
    const qsizetype index = qsizetype(command.number) - 1;
    if (index < 0 || index >= controller.list().size()) {
        log.AddError(u"No watched folder has the number %1"_s.arg(command.number));
        return;
    }
    // The source is copied before removal, because the entry is gone afterwards and the message
    // still names it.
    const QString source = controller.list().at(index).source;
    if (!controller.RemoveWatchDir(index))
        log.AddError(SaveError);
    else
        log.AddInformation(u"No longer watching "_s + source);
}

} // namespace

namespace WatcherCommands {

void Apply(const WatcherCommand &command, WatcherController &controller, LogSink &log)
{
    switch (command.kind) {
    case WatcherCommand::Kind::None:
        return;
    case WatcherCommand::Kind::AddWatch:
        addWatch(command, controller, log);
        return;
    case WatcherCommand::Kind::RemoveWatch:
        removeWatch(command, controller, log);
        return;
    case WatcherCommand::Kind::ScanNow:
        controller.forceStart();
        return;
    case WatcherCommand::Kind::StopScan:
        controller.forceStop();
        return;
    case WatcherCommand::Kind::Pause:
        controller.togglePause();
        // A running pass reports its own status, e.g. "Pass paused". Otherwise the countdown is
        // reported, e.g. "Next pass in 12 s [paused]".
        log.AddInformation(controller.isPassRunning()
                ? u"Pass "_s + controller.status().toLower()
                : u"Next pass in "_s + controller.countdownText());
        return;
    case WatcherCommand::Kind::Unknown:
        log.AddError(u"Not understood: nothing done"_s);
        return;
    }
}

Outcome ApplyToDirsFile(const WatcherCommand &command, const QString &dirsFile)
{
    WatchList list = DirsFile::LoadDirs(dirsFile);
    switch (command.kind) {
    case WatcherCommand::Kind::AddWatch:
        list.add(command.source, command.destination);
        break;
    case WatcherCommand::Kind::RemoveWatch:
        // remove returns false for a number outside the list, and nothing is saved then.
        if (!list.remove(qsizetype(command.number) - 1))
            return { 1, u"velmo: no watched folder has the number %1"_s.arg(command.number) };
        break;
    // ScanNow, StopScan, Pause, None and Unknown need a running watcher, so they all fail here
    // with status 1.
    default:
        return { 1, u"velmo: no Velmo is running"_s };
    }
    if (!DirsFile::SaveDirs(dirsFile, list))
        return { 1, SaveError };
    return {};
}

QString NothingWatched()
{
    return u"No folder is watched. Add one with: velmo --add-watch SOURCE DESTINATION"_s;
}

QString ListText(const QString &dirsFile)
{
    const WatchList list = DirsFile::LoadDirs(dirsFile);
    if (list.isEmpty())
        return NothingWatched() + u'\n';
    QString text;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const WatchEntry &entry = list.at(i);
        // An included first entry gives "1\twatched\t/src\t/dst". Any include value other than 1
        // is shown as skipped.
        text += QString::number(i + 1) + u'\t' + (entry.include == 1 ? u"watched"_s : u"skipped"_s)
            + u'\t' + entry.source + u'\t' + entry.destination + u'\n';
    }
    return text;
}

} // namespace WatcherCommands
