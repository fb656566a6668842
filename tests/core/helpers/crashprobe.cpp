// Installs the crash handler into a folder and then crashes, so a test can
// look at the report.   crashprobe FOLDER
#include "platform/CrashHandler.h"

#include <QCoreApplication>

#include <csignal>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    CrashHandler::Install(QString::fromLocal8Bit(argv[1]), u"Tarvo CrashReport v1, 2, 3, 4"_s);
    std::raise(SIGSEGV);
    return 0;
}
