#pragma once

#include "engine/TarvoEngine.h"

// Tarvo without windows: the log and the progress line at the terminal,
// passwords from the list or a prompt, every find queued at once. It ends
// when nothing is left to do (unless told to stay) or on SIGINT and SIGTERM.
class HeadlessTarvo final
{
public:
    HeadlessTarvo(TarvoEngine::Options options, bool stay);

    // The process's exit status.
    int run();

private:
    TarvoEngine::Options m_options;
    bool m_stay;
};
