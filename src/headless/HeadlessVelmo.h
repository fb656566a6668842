#pragma once

#include "watch/VelmoCommandLine.h"

// Velmo at a terminal: every event of the watcher is one line with the
// time; SIGINT or SIGTERM ends it, and so does the end of the pass with
// --once.
class HeadlessVelmo final
{
public:
    explicit HeadlessVelmo(VelmoCommandLine commandLine);

    // The process's exit status.
    int run();

private:
    VelmoCommandLine m_commandLine;
};
