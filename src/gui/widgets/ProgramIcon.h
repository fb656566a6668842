#pragma once

#include <QIcon>
#include <QString>

// A program's own icon ("tarvo", "velmo"): the desktop theme's when it has one
// (the installed hicolor icons count), else the copy built into the program.
QIcon programIcon(const QString &name);
