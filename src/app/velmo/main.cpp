#include "VelmoApp.h"

#include "common/Version.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int usageError(const QString &reason)
{
    std::fprintf(stderr, "velmo: %s (see velmo --help)\n", qUtf8Printable(reason));
    return 2;
}

QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

int main(int argc, char *argv[])
{
    TerminationSignals::IgnoreClosedOutput();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Velmo"_s);
    QCoreApplication::setApplicationVersion(ProgramVersion());

    // --add-watch takes two values, which the common rules do not know.
    QStringList given = QCoreApplication::arguments().mid(1);
    std::optional<WatcherCommand> command;
    const qsizetype addWatch = given.indexOf(u"--add-watch"_s);
    if (addWatch >= 0) {
        if (addWatch + 2 >= given.size() || given.at(addWatch + 1).isEmpty()
            || given.at(addWatch + 2).isEmpty())
            return usageError(u"--add-watch needs a source and a destination folder"_s);
        command = WatcherCommand { WatcherCommand::Kind::AddWatch, absolute(given.at(addWatch + 1)),
            absolute(given.at(addWatch + 2)), 0 };
        given.remove(addWatch, 3);
    }

    ParsedArguments arguments
        = ParseArguments(given, VelmoApp::argumentRules(), QDir::currentPath());
    if (!arguments.error.isEmpty())
        return usageError(arguments.error);
    if (arguments.has(u"--help"_s)) {
        std::fputs(qUtf8Printable(VelmoApp::helpText()), stdout);
        return 0;
    }
    if (arguments.has(u"--version"_s)) {
        std::printf("velmo %s\n", qUtf8Printable(ProgramVersion()));
        return 0;
    }

    const QStringList removals = arguments.valuesOf(u"--remove-watch"_s);
    const int modes = (command ? 1 : 0) + int(removals.size())
        + (arguments.has(u"--scan-now"_s) ? 1 : 0) + (arguments.has(u"--stop-scan"_s) ? 1 : 0)
        + (arguments.has(u"--pause"_s) ? 1 : 0);
    if (modes > 1)
        return usageError(u"give one of --add-watch, --remove-watch, --scan-now, --stop-scan "
                          "and --pause at a time"_s);
    if (!removals.isEmpty()) {
        bool ok = false;
        const int number = removals.first().toInt(&ok);
        if (!ok || number < 1)
            return usageError(u"--remove-watch needs the number of a watched folder, as "
                              "--list-watches shows it"_s);
        command = WatcherCommand { WatcherCommand::Kind::RemoveWatch, {}, {}, number };
    } else if (arguments.has(u"--scan-now"_s)) {
        command = WatcherCommand { WatcherCommand::Kind::ScanNow, {}, {}, 0 };
    } else if (arguments.has(u"--stop-scan"_s)) {
        command = WatcherCommand { WatcherCommand::Kind::StopScan, {}, {}, 0 };
    } else if (arguments.has(u"--pause"_s)) {
        command = WatcherCommand { WatcherCommand::Kind::Pause, {}, {}, 0 };
    }
    return VelmoApp(std::move(arguments), command).run();
}
