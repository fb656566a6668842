#pragma once

#include "engine/TarvoEngine.h"

// Tarvo with its main window: the engine drawn in panes, questions in
// message boxes, passwords in a dialog, the finds of a scan in the found
// list. It ends when the window closes, or on SIGINT and SIGTERM.
class DesktopTarvo final
{
public:
    explicit DesktopTarvo(TarvoEngine::Options options);

    // The process's exit status.
    int run();

private:
    TarvoEngine::Options m_options;
};
