#pragma once

#include "watch/ProgramCall.h"

#include <QString>

// What a verified set needs to be queued in tarvo.
struct TarvoHandOver
{
    QString source; // the watch entry's folders, as the user gave them
    QString destination;
    QString setFolder; // below source, ending in '/'
    QString firstVolume; // a name in setFolder
    bool headless = false;
    bool toTray = true;
};

// The tarvo beside velmo (velmoDir) when there is one, else the one on PATH.
// The set goes below destination at the place it has below source.
ProgramCall TarvoCommand(const QString &velmoDir, const TarvoHandOver &handOver);
