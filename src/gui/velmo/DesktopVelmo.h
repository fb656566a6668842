#pragma once

#include "watch/VelmoCommandLine.h"

// Velmo with its window: the watcher drawn in CWatcherDlg, questions and
// folder choices in dialogs, the watcher's events as lines on standard
// output. It ends when the user quits, or on SIGINT and SIGTERM.
class DesktopVelmo final
{
public:
    explicit DesktopVelmo(VelmoCommandLine commandLine);

    // The process's exit status.
    int run();

private:
    VelmoCommandLine m_commandLine;
};
