/*
 * Builds the per-user paths from the XDG base directories. Config comes from Qt's generic config
 * location, state from XDG_STATE_HOME, and runtime from Qt's runtime location. Config and state
 * get a Tarvo subfolder, and the settings and log files sit inside those.
 */
#include "platform/XdgPaths.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// XDG base directories must be absolute; a relative value is ignored.
QString absoluteFromEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? value : QString();
}

} // namespace

namespace XdgPaths {

QString configDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Tarvo"_s;
}

QString stateDir()
{
    // An unset or relative value, such as "state", falls back to ~/.local/state.
    QString base = absoluteFromEnvironment("XDG_STATE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + u"/.local/state"_s;
    return base + u"/Tarvo"_s;
}

QString runtimeDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString settingsFile()
{
    return configDir() + u"/Tarvo.conf"_s;
}

QString logFile()
{
    return stateDir() + u"/Tarvo.log"_s;
}

} // namespace XdgPaths
