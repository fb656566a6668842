/*
 * Picks Velmo's front end and answers what ends at once. main() decides from the raw argv whether
 * a window is wanted and builds the matching application object. runVelmo() then parses the
 * command line and answers --help and --version. It next installs the crash handler and prints the
 * watch list for --list-watches. In every other case it hands the parsed command line to
 * DesktopVelmo or HeadlessVelmo, which own it from then on.
 */
#include "HeadlessVelmo.h"

#include "common/Settings.h"
#include "common/Version.h"
#include "platform/CrashHandler.h"
#include "platform/TerminationSignals.h"
#include "platform/XdgPaths.h"
#include "watch/DirsFile.h"
#include "watch/VelmoCommandLine.h"
#include "watch/WatcherCommands.h"

#ifdef VELMO_WITH_GUI
#include "velmo/DesktopVelmo.h"

#include <QApplication>
#endif

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Every parse error ends here, with status 2, the usage error status the help text lists.
int usageError(const QString &reason)
{
    std::fprintf(stderr, "velmo: %s (see velmo --help)\n", qUtf8Printable(reason));
    return 2;
}

// Setting names and the ReScan default are spliced in from Settings, so the help shows what the
// settings code reads. The parts between them are raw strings whose line breaks are literal
// output; the explicit "\n" after ReScan.name puts the break before "seconds".
QString helpText()
{
    using namespace Settings;
    return uR"(Usage: velmo [options]

Velmo watches folders for SFV lists, checks the files they list by CRC-32
and hands every complete set to Tarvo, which extracts it below the watched
folder's destination. One Velmo runs per user; a later start hands its
command to it and ends.

Options:
  --headless           run without windows (also when no display is set)
  --once               run one pass over the watched folders and end
  --add-watch SOURCE DESTINATION
                       watch SOURCE; its sets are extracted below DESTINATION
  --remove-watch N     stop watching the folder numbered N by --list-watches
  --list-watches       print the watched folders and end
  --scan-now           the running Velmo starts a pass now
  --stop-scan          the running Velmo ends its pass; the countdown goes on
  --pause              the running Velmo pauses (or resumes) its pass, or
                       its countdown when no pass runs
  --add-dir DIR, /ADDDIR:DIR
                       watch DIR; the desktop asks for its destination
  --help               show this help and end
  --version            show the version and end

Without a command Velmo watches: a pass at once, then one every )"_s
        + ReScan.name + u"\nseconds (default "_s + QString::number(ReScan.readerDefault)
        + uR"() until SIGINT or SIGTERM. Headless, every event is
printed as one line with the time.

Settings (group [Settings] of $XDG_CONFIG_HOME/Tarvo/Tarvo.conf, shared with
Tarvo): )"_s
        + ReScan.name + u", "_s + PostExecution.name
        + uR"( (a command run after every complete set; %1
the set's folder, %2 its SFV list, %3 its first volume, each passed as one
argument, never to a shell), )"_s
        + RenameSFV.name + u", "_s + DeleteSFV.name + u", "_s + CreateNoCheckFile.name + u",\n"_s
        + DeleteVelmo.name + u", "_s + AddQuietToTarvo.name + uR"(.

Files:
  $XDG_CONFIG_HOME/Tarvo/dirs.cfg     the watched folders

Exit status: 0 done, 1 a failure, 2 a usage error.
)"_s;
}

// Splits the dotted version and joins its parts with ", ", so version 1.2.3 gives "Velmo
// CrashReport v1, 2, 3".
QString crashSubject()
{
    return u"Velmo CrashReport v"_s + ProgramVersion().split(u'.').join(u", "_s);
}

#ifdef VELMO_WITH_GUI
// The window needs a display (or a platform named for Qt, as tests name
// the offscreen one); without one, when told, or for what only prints or
// runs one pass, Velmo runs without it.
bool WantsWindow(int argc, char *argv[])
{
    // --once and --list-watches turn the window off because they run one pass or print, then end.
    // --add-watch and the control options are not in this list, so with a display they go through
    // DesktopVelmo.
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "--")
            break;
        if (argument == "--headless" || argument == "--once" || argument == "--help"
            || argument == "--version" || argument == "--list-watches")
            return false;
    }
    // When none of those options is given, any one of these variables being set is enough, even if
    // it is empty.
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}
#endif

// Runs inside the application object main() chose.
int runVelmo(bool window)
{
    QCoreApplication::setApplicationName(u"Velmo"_s);
    QCoreApplication::setApplicationVersion(ProgramVersion());

    // Everything after the program name is parsed once; the current folder is passed along for the
    // paths the command line carries.
    VelmoCommandLine commandLine
        = ParseVelmoCommandLine(QCoreApplication::arguments().mid(1), QDir::currentPath());
    // An error stops everything here, before --help is looked at, so a bad option beside --help
    // still ends with status 2.
    if (!commandLine.error.isEmpty())
        return usageError(commandLine.error);
    if (commandLine.has(u"--help"_s)) {
        std::fputs(qUtf8Printable(helpText()), stdout);
        return 0;
    }
    if (commandLine.has(u"--version"_s)) {
        std::printf("velmo %s\n", qUtf8Printable(ProgramVersion()));
        return 0;
    }

    // Installed only after --help and --version have returned, so those two never set it up;
    // listing and every running mode do.
    CrashHandler::Install(XdgPaths::stateDir(), crashSubject());
    if (commandLine.has(u"--list-watches"_s)) {
        // ListText() returns the whole listing as one string, which is written out as UTF-8 bytes
        // with nothing added.
        const QByteArray list = WatcherCommands::ListText(DirsFile::defaultPath()).toUtf8();
        std::fwrite(list.constData(), 1, size_t(list.size()), stdout);
        return 0;
    }
#ifdef VELMO_WITH_GUI
    // commandLine is moved into the front end, which owns it from here on.
    if (window)
        return DesktopVelmo(std::move(commandLine)).run();
#else
    Q_UNUSED(window)
#endif
    return HeadlessVelmo(std::move(commandLine)).run();
}

} // namespace

int main(int argc, char *argv[])
{
    TerminationSignals::IgnoreClosedOutput();
#ifdef VELMO_WITH_GUI
    if (WantsWindow(argc, argv)) {
        QApplication app(argc, argv);
        return runVelmo(true);
    }
#endif
    QCoreApplication app(argc, argv);
    return runVelmo(false);
}
