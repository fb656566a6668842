#pragma once

#include "watch/WatchList.h"

#include <QString>

// What one pass works with, copied when the pass starts.
struct WatchSetup
{
    WatchList list;
    QString settingsFile; // read at each use, so a change applies at once
    QString velmoDir; // a tarvo in this folder is preferred to one on PATH
    bool headless = false;
};
