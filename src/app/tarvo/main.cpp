/*
 * Chooses Tarvo's front end and answers the commands that end at once. main() decides from the raw
 * argv whether a window is wanted, because QApplication or QCoreApplication has to exist before
 * QCoreApplication::arguments() can be read. runTarvo() then checks, in this order: --list, a
 * parse error, --help, --version and the file manager actions. Only after all of them does it run
 * the desktop or the headless engine.
 */
#include "ArchiveLister.h"
#include "HeadlessTarvo.h"
#include "TarvoUsage.h"

#include "common/Version.h"
#include "platform/FileManagerActions.h"
#include "platform/TerminationSignals.h"

#ifdef TARVO_WITH_GUI
#include "tarvo/DesktopTarvo.h"

#include <QApplication>
#endif

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

#ifdef TARVO_WITH_GUI
// The window needs a display (or a platform named for Qt, as tests name
// the offscreen one); without one, or when told, Tarvo runs headless.
bool WantsWindow(int argc, char *argv[])
{
    // Raw bytes are compared and the scan stops at "--", so a path after it that is spelled like
    // one of these options leaves the window on.
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "--")
            break;
        if (argument == "--headless" || argument == "--list" || argument == "--help"
            || argument == "--version" || argument == "--install-file-manager-actions"
            || argument == "--remove-file-manager-actions")
            return false;
    }
    // When none of those options is given, a window is wanted as soon as any of these variables is
    // set; qEnvironmentVariableIsSet counts a variable that is set but empty.
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}
#endif

// Adds or removes "Scan with Tarvo" in the user's file managers.
int changeFileManagerActions(bool install)
{
    // Each call returns its failure texts, and the list is empty on success. Every text is
    // printed, any one of them makes the status 1, and the success line appears only when none
    // failed.
    const QStringList failures = install
        ? FileManagerActions::install(FileManagerActions::thisProgram())
        : FileManagerActions::remove();
    for (const QString &failure : failures)
        std::fprintf(stderr, "tarvo: %s\n", qUtf8Printable(failure));
    if (!failures.isEmpty())
        return 1;
    std::puts(install ? "\"Scan with Tarvo\" is in Thunar's custom actions and Nautilus' scripts."
                      : "\"Scan with Tarvo\" is gone from Thunar's custom actions and Nautilus' "
                        "scripts.");
    return 0;
}

// Runs inside the application object main() chose.
int runTarvo(bool window)
{
    QCoreApplication::setApplicationName(u"Tarvo"_s);
    QCoreApplication::setApplicationVersion(ProgramVersion());

    // --list is not in argumentRules(), so it is caught before parsing and ArchiveLister reads the
    // whole list itself. It is looked for only before a "--". With no "--", indexOf gives -1 and
    // mid(0, -1) keeps every argument.
    const QStringList given = QCoreApplication::arguments().mid(1);
    const qsizetype optionsEnd = given.indexOf(u"--"_s);
    if (given.mid(0, optionsEnd).contains(u"--list"_s))
        return ArchiveLister(stdout, stderr).run(given, QDir::currentPath());

    ParsedArguments arguments
        = ParseArguments(given, TarvoUsage::argumentRules(), QDir::currentPath());
    // A parse error ends with status 2 before --help is looked at, so a bad option given beside
    // --help still fails.
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "tarvo: %s (see tarvo --help)\n", qUtf8Printable(arguments.error));
        return 2;
    }
    if (arguments.has(u"--help"_s)) {
        std::fputs(qUtf8Printable(TarvoUsage::helpText()), stdout);
        return 0;
    }
    if (arguments.has(u"--version"_s)) {
        std::printf("tarvo %s\n", qUtf8Printable(ProgramVersion()));
        return 0;
    }
    // WantsWindow() already left the window off for both of these options, so this branch runs
    // under a QCoreApplication.
    if (const auto install = TarvoUsage::fileManagerActions(arguments))
        return changeFileManagerActions(*install);
#ifdef TARVO_WITH_GUI
    // window is true only when main() built a QApplication, which the desktop front end's widgets
    // need.
    if (window)
        return DesktopTarvo(TarvoUsage::engineOptions(arguments)).run();
#else
    Q_UNUSED(window)
#endif
    return HeadlessTarvo(TarvoUsage::engineOptions(arguments), TarvoUsage::stays(arguments)).run();
}

} // namespace

int main(int argc, char *argv[])
{
    TerminationSignals::IgnoreClosedOutput();
#ifdef TARVO_WITH_GUI
    if (WantsWindow(argc, argv)) {
        QApplication app(argc, argv);
        return runTarvo(true);
    }
#endif
    QCoreApplication app(argc, argv);
    return runTarvo(false);
}
