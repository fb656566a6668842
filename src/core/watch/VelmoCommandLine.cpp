/*
 * Turns velmo's arguments into a VelmoCommandLine. --add-watch and its two folders are cut out by
 * hand, ParseArguments reads the rest by Rules, and the watcher options are gathered into at most
 * one WatcherCommand.
 */
#include "watch/VelmoCommandLine.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// --remove-watch stands apart from the flags and is read through valuesOf, so it may appear more
// than once.
const ArgumentRules Rules { { u"--headless"_s, u"--once"_s, u"--help"_s, u"--version"_s,
                                u"--list-watches"_s, u"--scan-now"_s, u"--stop-scan"_s,
                                u"--pause"_s },
    { u"--remove-watch"_s } };

QString absolute(const QString &path, const QString &workingDirectory)
{
    // cleanPath drops "." and ".." steps and doubled '/': "sub/../in" from "/home" gives
    // "/home/in".
    return QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(path));
}

VelmoCommandLine failed(const QString &error)
{
    VelmoCommandLine commandLine;
    commandLine.error = error;
    return commandLine;
}

} // namespace

VelmoCommandLine ParseVelmoCommandLine(
    const QStringList &arguments, const QString &workingDirectory)
{
    // --add-watch takes two values, which the common rules do not know.
    QStringList given = arguments;
    std::optional<WatcherCommand> addWatch;
    // Only the first --add-watch is cut out; a second one is left for ParseArguments to judge.
    const qsizetype at = given.indexOf(u"--add-watch"_s);
    if (at >= 0) {
        // Both folders must follow and be non-empty: "--add-watch /in" alone ends at the last
        // argument and fails.
        if (at + 2 >= given.size() || given.at(at + 1).isEmpty() || given.at(at + 2).isEmpty())
            return failed(u"--add-watch needs a source and a destination folder"_s);
        addWatch = WatcherCommand { WatcherCommand::Kind::AddWatch,
            absolute(given.at(at + 1), workingDirectory),
            absolute(given.at(at + 2), workingDirectory), 0 };
        // Removing all three keeps the folders out of ParseArguments.
        given.remove(at, 3);
    }

    VelmoCommandLine commandLine;
    commandLine.arguments = ParseArguments(given, Rules, workingDirectory);
    if (!commandLine.arguments.error.isEmpty())
        return failed(commandLine.arguments.error);
    // --help and --version return before watcher commands are counted, so options given with them
    // are never checked against each other.
    if (commandLine.has(u"--help"_s) || commandLine.has(u"--version"_s))
        return commandLine;

    QList<WatcherCommand> commands;
    if (addWatch)
        commands << *addWatch;
    // A number that is not one reads as 0, which no entry has.
    for (const QString &number : commandLine.arguments.valuesOf(u"--remove-watch"_s))
        commands << WatcherCommand { WatcherCommand::Kind::RemoveWatch, {}, {}, number.toInt() };
    const std::pair<QString, WatcherCommand::Kind> flags[] {
        { u"--scan-now"_s, WatcherCommand::Kind::ScanNow },
        { u"--stop-scan"_s, WatcherCommand::Kind::StopScan },
        { u"--pause"_s, WatcherCommand::Kind::Pause },
    };
    for (const auto &[flag, kind] : flags) {
        if (commandLine.has(flag))
            commands << WatcherCommand { kind, {}, {}, 0 };
    }
    // --scan-now with --pause gives two commands and fails, as does --remove-watch given twice.
    if (commands.size() > 1)
        return failed(u"give one of --add-watch, --remove-watch, --scan-now, --stop-scan "
                      "and --pause at a time"_s);
    if (commands.isEmpty())
        return commandLine;
    // toInt gives 0 for "x" and -2 for "-2", and both are refused here.
    if (commands.first().kind == WatcherCommand::Kind::RemoveWatch && commands.first().number < 1)
        return failed(u"--remove-watch needs the number of a watched folder, as "
                      "--list-watches shows it"_s);
    commandLine.command = commands.first();
    return commandLine;
}
