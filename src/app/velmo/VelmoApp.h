#pragma once

#include "common/CommandLineArguments.h"
#include "common/SingleInstance.h"
#include "watch/WatcherCommand.h"

#include <optional>

class LogSink;
class WatcherController;

// Velmo's composition root: the single-instance test, the commands that
// manage the watch list, and the headless watcher with its countdown and
// passes until it is told to end.
class VelmoApp final
{
public:
    static ArgumentRules argumentRules();
    static QString helpText();

    // command: what --add-watch, --remove-watch and the like ask for.
    VelmoApp(ParsedArguments arguments, std::optional<WatcherCommand> command);

    // The process's exit status.
    int run();

private:
    int listWatches() const;
    // No Velmo runs: the command changes dirs.cfg itself.
    int applyHere(const WatcherCommand &command) const;
    int watch(SingleInstance &instance);
    static void apply(const WatcherCommand &command, WatcherController &controller, LogSink &log);

    ParsedArguments m_arguments;
    std::optional<WatcherCommand> m_command;
};
