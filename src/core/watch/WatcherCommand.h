#pragma once

#include <QString>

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

// Everything after the first "/ADDDIR:" is the folder to watch (up to
// " /DESTINATION:" when one follows), without its double quotes.
WatcherCommand ParseWatcherCommand(const QString &text);

// The text that ParseWatcherCommand reads back as command.
QString WatcherCommandText(const WatcherCommand &command);
