/*
 * Turns the arguments a later start hands to the running watcher into a WatcherCommand, and a
 * WatcherCommand back into arguments. A single argument is first matched against the switches this
 * file owns. Anything else goes through the shared command-line parser, and only a single Scan
 * request from it becomes AddWatch. WatcherCommandArguments writes each kind in the form
 * ParseWatcherCommand reads, so the two must change together.
 */
#include "watch/WatcherCommand.h"

#include "common/CommandLineArguments.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

const QString RemoveSwitch = u"/REMOVEWATCH:"_s;
const QString ScanNowSwitch = u"/SCANNOW"_s;
const QString StopScanSwitch = u"/STOPSCAN"_s;
const QString PauseSwitch = u"/PAUSE"_s;

WatcherCommand unknown()
{
    WatcherCommand command;
    command.kind = WatcherCommand::Kind::Unknown;
    return command;
}

WatcherCommand commandOfItsOwn(const QString &argument)
{
    WatcherCommand command;
    const QString trimmed = argument.trimmed();
    // The checks are case-sensitive, so "/scannow" is not one of these switches and is passed on
    // to the general parser.
    if (trimmed.startsWith(RemoveSwitch)) {
        bool ok = false;
        // mid skips the switch, so "/REMOVEWATCH:3" gives 3. "/REMOVEWATCH:0", "/REMOVEWATCH:-1"
        // or "/REMOVEWATCH:x" all fall through to Unknown.
        const int number = trimmed.mid(RemoveSwitch.size()).toInt(&ok);
        if (ok && number > 0) {
            command.kind = WatcherCommand::Kind::RemoveWatch;
            command.number = number;
            return command;
        }
    } else if (trimmed == ScanNowSwitch) {
        command.kind = WatcherCommand::Kind::ScanNow;
        return command;
    } else if (trimmed == StopScanSwitch) {
        command.kind = WatcherCommand::Kind::StopScan;
        return command;
    } else if (trimmed == PauseSwitch) {
        command.kind = WatcherCommand::Kind::Pause;
        return command;
    }
    return unknown();
}

} // namespace

WatcherCommand ParseWatcherCommand(const QStringList &arguments)
{
    // No arguments, or one blank argument, gives None rather than Unknown, so nothing is reported
    // as not understood.
    if (arguments.isEmpty() || (arguments.size() == 1 && arguments.first().trimmed().isEmpty()))
        return {};
    const WatcherCommand own
        = arguments.size() == 1 ? commandOfItsOwn(arguments.first()) : unknown();
    if (own.kind != WatcherCommand::Kind::Unknown)
        return own;

    // A later start sends absolute paths; the root stands in for its folder.
    const ParsedArguments parsed = ParseArguments(arguments, {}, QDir::rootPath());
    // A parse error, or any number of requests other than one, makes the whole command Unknown.
    if (!parsed.error.isEmpty() || parsed.requests.size() != 1)
        return unknown();
    return WatcherCommandFor(parsed.requests.first());
}

WatcherCommand WatcherCommandFor(const CommandRequest &request)
{
    if (request.kind != CommandRequest::Kind::Scan)
        return unknown();
    return WatcherCommand { WatcherCommand::Kind::AddWatch, request.path, request.destination, 0 };
}

QStringList WatcherCommandArguments(const WatcherCommand &command)
{
    switch (command.kind) {
    case WatcherCommand::Kind::AddWatch:
        return RequestArguments(
            { CommandRequest::Kind::Scan, command.source, command.destination }, false);
    case WatcherCommand::Kind::RemoveWatch:
        return { RemoveSwitch + QString::number(command.number) };
    case WatcherCommand::Kind::ScanNow:
        return { ScanNowSwitch };
    case WatcherCommand::Kind::StopScan:
        return { StopScanSwitch };
    case WatcherCommand::Kind::Pause:
        return { PauseSwitch };
    case WatcherCommand::Kind::None:
    case WatcherCommand::Kind::Unknown:
        break;
    }
    // None and Unknown have no arguments, so an empty list is handed over.
    return {};
}
