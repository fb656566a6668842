#include "ArchiveLister.h"
#include "HeadlessTarvo.h"
#include "TarvoUsage.h"

#include "common/Version.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    TerminationSignals::IgnoreClosedOutput();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Tarvo"_s);
    QCoreApplication::setApplicationVersion(ProgramVersion());

    const QStringList given = QCoreApplication::arguments().mid(1);
    const qsizetype optionsEnd = given.indexOf(u"--"_s);
    if (given.mid(0, optionsEnd).contains(u"--list"_s))
        return ArchiveLister(stdout, stderr).run(given, QDir::currentPath());

    ParsedArguments arguments
        = ParseArguments(given, TarvoUsage::argumentRules(), QDir::currentPath());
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
    // The desktop front end is chosen here when a display is there and
    // --headless is not given.
    return HeadlessTarvo(TarvoUsage::engineOptions(arguments), TarvoUsage::stays(arguments)).run();
}
