#pragma once

#include "common/CommandLineArguments.h"
#include "watch/WatcherCommand.h"

#include <QString>
#include <QStringList>

#include <optional>

// A start of velmo as its command line asks for it: its options, the one
// watch-list command it gives (--add-watch SOURCE DESTINATION,
// --remove-watch N, --scan-now, --stop-scan or --pause) and the folders
// that "/ADDDIR:" names.
struct VelmoCommandLine
{
    ParsedArguments arguments;
    std::optional<WatcherCommand> command;
    QString error; // one line when the command line cannot be used

    bool has(const QString &flag) const { return arguments.has(flag); }
};

// Relative folders are made absolute against workingDirectory. With --help
// or --version the watch-list options are not checked: the program only
// shows its help or version then.
VelmoCommandLine ParseVelmoCommandLine(
    const QStringList &arguments, const QString &workingDirectory);
