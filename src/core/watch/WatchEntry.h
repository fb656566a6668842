#pragma once

#include <QString>

// One watched folder: sets found below source are unpacked below destination.
struct WatchEntry
{
    int include = 1; // 1 watched; any other value is kept but skipped
    QString source;
    QString destination;

    friend bool operator==(const WatchEntry &, const WatchEntry &) = default;
};
