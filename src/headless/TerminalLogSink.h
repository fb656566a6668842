#pragma once

#include "common/LogSink.h"

#include <cstdio>
#include <mutex>

// The log as a terminal shows it: stamp, prefix and text on one line, in
// 24-bit ANSI colours when the output is a terminal, plain otherwise.
class TerminalLogSink final : public LogSink
{
public:
    enum class Colours { Auto, On, Off };

    explicit TerminalLogSink(LogFile &file, std::FILE *out = stdout, Colours colours = Colours::Auto);

protected:
    void showEntry(const LogEntry &entry) override;

private:
    std::mutex m_lock;
    std::FILE *m_out;
    bool m_colours;
};
