#pragma once

#include "watch/WatcherCommand.h"

#include <QString>

class LogSink;
class WatcherController;

// What a watch-list command does: in the running Velmo, to its watcher; when
// no Velmo runs, to dirs.cfg itself.
namespace WatcherCommands {

// The running Velmo: the watcher acts and the log says what came of it.
void Apply(const WatcherCommand &command, WatcherController &controller, LogSink &log);

// No Velmo runs. status is the process's exit status; message, when not
// empty, the one line that says why nothing was done.
struct Outcome
{
    int status = 0;
    QString message;
};

// Adds or removes an entry of dirs.cfg; the commands that need a running
// watcher are refused.
Outcome ApplyToDirsFile(const WatcherCommand &command, const QString &dirsFile);

// The line that says no folder is watched and how to add one.
QString NothingWatched();

// The watched folders as --list-watches prints them: one line each with its
// number, whether it is watched, the source and the destination.
QString ListText(const QString &dirsFile);

} // namespace WatcherCommands
