#pragma once

#include <QString>

// Starts Velmo with the user's desktop session: a desktop entry in
// $XDG_CONFIG_HOME/autostart, which every freedesktop session reads at login.
// Tarvo's options page and Velmo's options dialog both keep it in step with
// the AutoRunAtStartup setting.
namespace Autostart {

// $XDG_CONFIG_HOME/autostart/velmo.desktop
QString entryFile();

// The velmo program in the folder of the running program.
QString velmoBesideThisProgram();

// The program as the Exec value of a desktop entry: quoted and escaped when
// the path holds blanks or reserved characters, percent signs doubled.
QString execValue(const QString &program);

// Writes the entry that starts the program; empty on success, else why not.
QString enable(const QString &program);

// Removes the entry; empty on success or when there was none, else why not.
QString disable();

} // namespace Autostart
