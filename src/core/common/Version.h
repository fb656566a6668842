#pragma once

#include <QString>

// The program's version: four numbers joined by '.', from the build.
inline QString ProgramVersion()
{
    return QStringLiteral(TARVO_VERSION_TEXT);
}

// The same four numbers joined by ',', as the update host publishes them.
inline QString ProgramVersionWithCommas()
{
    return ProgramVersion().replace(u'.', u',');
}
