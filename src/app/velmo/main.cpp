#include "common/CommandLineTail.h"
#include "common/Version.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace Qt::StringLiterals;

// The watcher's own work comes with its watch list and watch cycle; until
// then it answers for its version.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const ParsedArguments arguments = ParseArguments(QCoreApplication::arguments().mid(1),
        { { u"--help"_s, u"--version"_s, u"--headless"_s }, {} }, QDir::currentPath());
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "velmo: %s (see velmo --help)\n", qUtf8Printable(arguments.error));
        return 2;
    }
    if (arguments.has(u"--help"_s)) {
        std::puts("Usage: velmo [--version] [--help]\n\nVelmo watches folders for complete SFV "
                  "sets and hands them to Tarvo; its watching is not built yet.");
        return 0;
    }
    std::printf("velmo %s\n", qUtf8Printable(ProgramVersion()));
    return 0;
}
