// Reads or writes one setting from a process of its own, so the tests can
// check what one process sees of another's writes.
//   settingsprobe FILE read-int KEY DEFAULT | read-string KEY DEFAULT
//   settingsprobe FILE write-int KEY VALUE  | write-string KEY VALUE
#include "common/SettingsStore.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5)
        return 2;
    const SettingsStore store(args.at(1));
    const QString &verb = args.at(2);
    const QString &key = args.at(3);
    const QString &value = args.at(4);
    if (verb == u"read-int"_s)
        std::printf("%d", store.GetProfileInt(SettingsStore::Section, key, value.toInt()));
    else if (verb == u"read-string"_s)
        std::fputs(
            qUtf8Printable(store.GetProfileString(SettingsStore::Section, key, value)), stdout);
    else if (verb == u"write-int"_s)
        store.WriteProfileInt(SettingsStore::Section, key, value.toInt());
    else if (verb == u"write-string"_s)
        store.WriteProfileString(SettingsStore::Section, key, value);
    else
        return 2;
    return 0;
}
