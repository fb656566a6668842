#pragma once

#include <QString>
#include <QStringList>

struct CommandRequest;

// A command line handed to the running watcher by a later start. The
// desktop's form is "/ADDDIR:" and a folder, whose destination is then
// asked for; the other forms are what velmo's own options hand over.
struct WatcherCommand
{
    enum class Kind { None, AddWatch, RemoveWatch, ScanNow, StopScan, Pause, Unknown };

    Kind kind = Kind::None;
    QString source; // AddWatch
    QString destination; // AddWatch; empty when it is to be asked for
    int number = 0; // RemoveWatch: the entry's number as listed, from 1

    friend bool operator==(const WatcherCommand &, const WatcherCommand &) = default;
};

// A command a later start handed over. "/ADDDIR:" and a folder, with an
// optional "/DESTINATION:", are read by the rules of the command line, one
// argument each; the other commands are one argument of their own.
WatcherCommand ParseWatcherCommand(const QStringList &arguments);

// What the command line's /ADDDIR: request asks of the watcher.
WatcherCommand WatcherCommandFor(const CommandRequest &request);

// The arguments that ParseWatcherCommand reads back as command.
QStringList WatcherCommandArguments(const WatcherCommand &command);
