#include "watch/WatcherCommand.h"

using namespace Qt::StringLiterals;

namespace {

const QString AddDirSwitch = u"/ADDDIR:"_s;
const QString DestinationSwitch = u" /DESTINATION:"_s;
const QString RemoveSwitch = u"/REMOVEWATCH:"_s;
const QString ScanNowSwitch = u"/SCANNOW"_s;
const QString StopScanSwitch = u"/STOPSCAN"_s;
const QString PauseSwitch = u"/PAUSE"_s;

QString unquoted(QString text)
{
    return text.remove(u'"');
}

} // namespace

WatcherCommand ParseWatcherCommand(const QString &text)
{
    WatcherCommand command;
    if (text.trimmed().isEmpty())
        return command;
    const qsizetype addDir = text.indexOf(AddDirSwitch);
    if (addDir >= 0) {
        const QString rest = text.mid(addDir + AddDirSwitch.size());
        const qsizetype destination = rest.indexOf(DestinationSwitch);
        command.kind = WatcherCommand::Kind::AddWatch;
        command.source = unquoted(destination < 0 ? rest : rest.left(destination));
        if (destination >= 0)
            command.destination = unquoted(rest.mid(destination + DestinationSwitch.size()));
        return command;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(RemoveSwitch)) {
        bool ok = false;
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
    command.kind = WatcherCommand::Kind::Unknown;
    return command;
}

QString WatcherCommandText(const WatcherCommand &command)
{
    switch (command.kind) {
    case WatcherCommand::Kind::AddWatch:
        return AddDirSwitch + u'"' + command.source + u'"'
            + (command.destination.isEmpty()
                    ? QString()
                    : DestinationSwitch + u'"' + command.destination + u'"');
    case WatcherCommand::Kind::RemoveWatch:
        return RemoveSwitch + QString::number(command.number);
    case WatcherCommand::Kind::ScanNow:
        return ScanNowSwitch;
    case WatcherCommand::Kind::StopScan:
        return StopScanSwitch;
    case WatcherCommand::Kind::Pause:
        return PauseSwitch;
    case WatcherCommand::Kind::None:
    case WatcherCommand::Kind::Unknown:
        break;
    }
    return QString();
}
