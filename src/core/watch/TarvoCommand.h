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

// A call of tarvo, and why tarvo's own command-line rules would not read
// exactly the set's archive and destination from it.
struct TarvoCall
{
    ProgramCall call;
    QString refusal; // empty when the call carries the set whole
};

// The tarvo beside velmo (velmoDir) when there is one, else the one on PATH.
// The set goes below destination at the place it has below source. Tarvo
// starts in velmo's current folder.
TarvoCall TarvoCommand(const QString &velmoDir, const TarvoHandOver &handOver);
