#pragma once

#include <QString>

// Where the per-user files live, following the XDG base directories.
namespace XdgPaths {

// $XDG_CONFIG_HOME/Tarvo: the settings store and the watch list.
QString configDir();
// $XDG_STATE_HOME/Tarvo (default ~/.local/state/Tarvo): the log and the queues.
QString stateDir();
// The per-user runtime folder ($XDG_RUNTIME_DIR): instance lock and hand-over socket.
QString runtimeDir();

QString settingsFile();
QString logFile();

} // namespace XdgPaths
