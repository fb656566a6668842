#pragma once

#include <QString>

// The program's version: four numbers joined by '.', from the build.
inline QString ProgramVersion()
{
    return QStringLiteral(TARVO_VERSION_TEXT);
}
